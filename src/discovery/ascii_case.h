#pragma once
// Comparisons that ignore the case of the ASCII letters only, so that they
// mean the same in every locale.

#include <string>
#include <string_view>

[[nodiscard]] inline wchar_t asciiLower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether text[position..] begins with part, ignoring ASCII case.
[[nodiscard]] inline bool hasAtIgnoringAsciiCase(std::wstring_view text, std::size_t position,
                                                 std::wstring_view part) {
    if (position > text.size() || text.size() - position < part.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (asciiLower(text[position + i]) != asciiLower(part[i])) return false;
    return true;
}

[[nodiscard]] inline bool equalsIgnoringAsciiCase(std::wstring_view text, std::wstring_view word) {
    return text.size() == word.size() && hasAtIgnoringAsciiCase(text, 0, word);
}

[[nodiscard]] inline bool startsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view part) {
    return hasAtIgnoringAsciiCase(text, 0, part);
}

[[nodiscard]] inline bool endsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view part) {
    return text.size() >= part.size() && hasAtIgnoringAsciiCase(text, text.size() - part.size(), part);
}
