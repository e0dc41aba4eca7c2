#pragma once
// The ordered option strings handed to JNI_CreateJavaVM, 8-bit text in the
// thread's ANSI code page. Entries are only appended; each keeps its own copy,
// so pointers into them stay valid as long as the list.

#include <cstddef>
#include <deque>
#include <string>

class VmOptionList {
public:
    // False, and the list unchanged, when it cannot grow.
    bool append(std::string option);
    [[nodiscard]] std::size_t size() const noexcept { return options_.size(); }
    [[nodiscard]] const std::string& operator[](std::size_t index) const { return options_[index]; }
    [[nodiscard]] bool empty() const noexcept { return options_.empty(); }

private:
    // A deque never moves its elements when it grows.
    std::deque<std::string> options_;
};
