#pragma once
// Text of the branding tool: UTF-8 on the command line and in messages,
// UTF-16 in the executable's resources.

#include "bytes.h"
#include "result.h"

#include <string>
#include <string_view>

namespace brand {

// Strict UTF-8: a malformed, overlong or surrogate sequence fails.
[[nodiscard]] Result<std::u16string> decodeUtf8(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string encodeUtf8(std::u16string_view text);

[[nodiscard]] Bytes utf16LittleEndian(std::u16string_view text);
// An odd last byte is ignored.
[[nodiscard]] std::u16string fromUtf16LittleEndian(std::span<const std::uint8_t> bytes);

// Equal but for the letter case of A to Z.
[[nodiscard]] bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
[[nodiscard]] char16_t upperAscii(char16_t c);

} // namespace brand
