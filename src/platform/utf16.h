#pragma once
// UTF-16 code units of wide text. wchar_t is 16 bits on Windows and 32 bits
// on the host, so every conversion between wide text and UTF-16 (Java
// strings, UTF-16 files) lives here.

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-16 code units of a wide text. With a 16-bit wchar_t the units are
// copied as they are (an unpaired surrogate included); with a 32-bit wchar_t a
// character above U+FFFF becomes a surrogate pair, a surrogate value stays one
// unit and a value beyond U+10FFFF becomes U+FFFD.
[[nodiscard]] std::u16string toUtf16(std::wstring_view text);

// Appends one character as one unit or a surrogate pair; a value beyond
// U+10FFFF becomes U+FFFD.
void appendUtf16(std::u16string& out, char32_t codePoint);

// Appends one character as its one to four bytes of UTF-8; a value beyond
// U+10FFFF becomes U+FFFD. (UTF-8 is the host's file names and the branding
// tool's text.)
void appendUtf8(std::string& out, char32_t codePoint);

// The text as UTF-8, each unpaired surrogate as U+FFFD (UTF-8 has no form
// for it): what a reader of a UTF-8 file or pipe gets.
[[nodiscard]] std::string toUtf8(std::wstring_view text);

// Wide text from UTF-16 code units: the inverse of toUtf16. With a 32-bit
// wchar_t a surrogate pair becomes one character and an unpaired surrogate
// stays as its own value.
[[nodiscard]] std::wstring fromUtf16(std::u16string_view units);

// The text as UTF-16 LE bytes, without a byte-order mark.
[[nodiscard]] std::string toUtf16LittleEndian(std::wstring_view text);
// Wide text from UTF-16 LE bytes; an odd last byte is ignored.
[[nodiscard]] std::wstring fromUtf16LittleEndian(std::string_view bytes);

// Calls visit(code point, unpaired) for each character of the wide text, in
// order: a surrogate pair as the one code point it encodes, an unpaired
// surrogate as its own value with unpaired set.
template <typename Visit>
void forEachCodePoint(std::wstring_view text, Visit visit) {
    const auto isHigh = [](std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (isHigh(unit) && i + 1 < text.size() && isLow(static_cast<std::uint32_t>(text[i + 1]))) {
                visit(static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) +
                                            (static_cast<std::uint32_t>(text[i + 1]) - 0xDC00)),
                      false);
                ++i;
                continue;
            }
        }
        visit(static_cast<char32_t>(unit), isHigh(unit) || isLow(unit));
    }
}
