/*
 * Compares setting words with a case folding of its own that leaves every character outside A to Z
 * as it is.
 */
#include "config/settings_switches.h"

#include <algorithm>

namespace {
constexpr wchar_t foldAscii(wchar_t c) noexcept { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }
} // namespace

bool equalsIgnoringCase(std::wstring_view value, std::wstring_view word) noexcept {
    // The sizes are compared first because std::equal reads as many characters from word as value
    // has.
    return value.size() == word.size() && std::equal(value.begin(), value.end(), word.begin(), [](wchar_t a, wchar_t b) {
               return foldAscii(a) == foldAscii(b);
           });
}
