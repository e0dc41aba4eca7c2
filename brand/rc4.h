#pragma once
// RC4, and the key that CryptoAPI's "Microsoft Base Cryptographic Provider
// v1.0" derives for it from a key text: the first 5 bytes (40 bits, its
// default length) of the text's MD5 digest followed by 11 zero bytes (the
// default salt).

#include "bytes.h"

#include <span>
#include <string_view>

namespace brand {

// Enciphers or deciphers in place (the same operation).
void rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

[[nodiscard]] Bytes baseProviderRc4Key(std::string_view keyText);

// RC4 under the base provider's key for the key text (8-bit, as hashed).
[[nodiscard]] Bytes encipherWithKeyText(std::string_view keyText, std::span<const std::uint8_t> data);

} // namespace brand
