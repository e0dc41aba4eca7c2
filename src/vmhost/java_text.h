#pragma once
// Text between the launcher and the VM. Java strings are built from UTF-16
// code units; text that the VM hands back (GetStringUTFChars) is modified
// UTF-8. wchar_t is 16 bits on Windows and 32 bits on the host, so every
// conversion between wide text and either form lives here.

#include <string>
#include <string_view>

// The UTF-16 code units of a wide text. With a 16-bit wchar_t the units are
// copied as they are (an unpaired surrogate included); with a 32-bit wchar_t a
// character above U+FFFF becomes a surrogate pair, a surrogate value stays one
// unit and a value beyond U+10FFFF becomes U+FFFD.
[[nodiscard]] std::u16string toUtf16(std::wstring_view text);

// Wide text from UTF-16 code units: the inverse of toUtf16. With a 32-bit
// wchar_t a surrogate pair becomes one character and an unpaired surrogate
// stays as its own value.
[[nodiscard]] std::wstring fromUtf16(std::u16string_view units);

// Wide text from modified UTF-8: one to three bytes per UTF-16 code unit, U+0000
// as C0 80, a character above U+FFFF as its two surrogates of three bytes each.
// A four-byte sequence of standard UTF-8 is accepted too; a malformed byte
// becomes U+FFFD.
[[nodiscard]] std::wstring fromModifiedUtf8(std::string_view bytes);
