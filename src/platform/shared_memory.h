#pragma once
// Named shared memory backed by the page file, and views of it.

#include "platform/handles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

// A writable view of a mapping (MapViewOfFile); unmapped when the object goes.
class SharedView {
public:
    SharedView() = default;
    SharedView(SharedView&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
    SharedView& operator=(SharedView&& other) noexcept {
        if (this != &other) {
            reset();
            data_ = std::exchange(other.data_, nullptr);
        }
        return *this;
    }
    SharedView(const SharedView&) = delete;
    SharedView& operator=(const SharedView&) = delete;
    ~SharedView() { reset(); }

    [[nodiscard]] explicit operator bool() const noexcept { return data_ != nullptr; }
    [[nodiscard]] void* data() const noexcept { return data_; }
    // UnmapViewOfFile.
    void reset() noexcept;

private:
    friend class SharedMemory;
    void* data_ = nullptr;
};

// A named mapping of the page file. Every process that creates one with the
// same name, while any handle to it is open, shares its content.
class SharedMemory {
public:
    // CreateFileMappingW(INVALID_HANDLE_VALUE, no security attributes,
    // PAGE_READWRITE, size 0 high and `size` low, name). creationError() is
    // GetLastError right after the call: ERROR_ALREADY_EXISTS when the
    // mapping existed, 0 when this call made it.
    static SharedMemory createNamed(const std::wstring& name, std::uint32_t size);

    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    [[nodiscard]] ErrorCode creationError() const noexcept { return creationError_; }
    // MapViewOfFile(FILE_MAP_WRITE, offset 0, the whole mapping); an empty
    // view on failure.
    [[nodiscard]] SharedView mapWritable() const;
    void reset() noexcept { handle_.reset(); }

private:
    UniqueHandle handle_;
    ErrorCode creationError_ = 0;
};

} // namespace platform
