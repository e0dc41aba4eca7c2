#pragma once
// UTF-16 code units of wide text. wchar_t is 16 bits on Windows and 32 bits
// on the host, so every conversion between wide text and UTF-16 (Java
// strings, UTF-16 files) lives here.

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

// Wide text from UTF-16 code units: the inverse of toUtf16. With a 32-bit
// wchar_t a surrogate pair becomes one character and an unpaired surrogate
// stays as its own value.
[[nodiscard]] std::wstring fromUtf16(std::u16string_view units);

// The text as UTF-16 LE bytes, without a byte-order mark.
[[nodiscard]] std::string toUtf16LittleEndian(std::wstring_view text);
// Wide text from UTF-16 LE bytes; an odd last byte is ignored.
[[nodiscard]] std::wstring fromUtf16LittleEndian(std::string_view bytes);
