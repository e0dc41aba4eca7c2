#pragma once
// What every fuzz target shares: the input read as UTF-16 text, as the
// launcher's text is on Windows (so unpaired surrogates and every other code
// unit occur), and a check that stops the run with a message when a
// property of the parser does not hold.

#include "platform/utf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The bytes as UTF-16 LE code units; an odd last byte is ignored.
inline std::wstring utf16Text(const std::uint8_t* data, std::size_t size) {
    return fromUtf16LittleEndian(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The text's pieces between U+000A characters, for targets that take more
// than one text.
inline std::vector<std::wstring> linesOf(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return lines;
        start = end + 1;
    }
}

[[noreturn]] inline void propertyFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, condition);
    std::abort();
}

} // namespace fuzz

// Aborts the run (libFuzzer saves the input as a crash) when the property
// does not hold.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::propertyFailed(#condition, __FILE__, __LINE__))
