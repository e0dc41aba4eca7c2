#pragma once
// Text between the launcher and the VM. Java strings are built from UTF-16
// code units (platform/utf16.h); text that the VM hands back
// (GetStringUTFChars) is modified UTF-8.

#include "platform/utf16.h"

#include <string>
#include <string_view>

// Wide text from modified UTF-8: one to three bytes per UTF-16 code unit, U+0000
// as C0 80, a character above U+FFFF as its two surrogates of three bytes each.
// A four-byte sequence of standard UTF-8 is accepted too; a malformed byte
// becomes U+FFFD.
[[nodiscard]] std::wstring fromModifiedUtf8(std::string_view bytes);

// Modified UTF-8 of wide text, as JNI takes names (FindClass): each UTF-16
// code unit as one to three bytes, U+0000 as C0 80, a surrogate as three
// bytes of its own. The inverse of fromModifiedUtf8.
[[nodiscard]] std::string toModifiedUtf8(std::wstring_view text);
