#pragma once
// The code pages in which the tool reads a vendor's ANSI settings file: the
// single-byte Windows code pages, beside UTF-8.

#include <array>
#include <string>

namespace brand {

inline constexpr unsigned kUtf8CodePage = 65001;

// The characters of bytes 0x80 to 0xFF (0 for a byte the code page leaves
// undefined); nullptr for a code page the tool does not read.
[[nodiscard]] const std::array<char16_t, 128>* singleByteCodePage(unsigned number);

// "65001 (UTF-8), 874, 1250, ...", for messages and the help text.
[[nodiscard]] std::string supportedCodePages();

} // namespace brand
