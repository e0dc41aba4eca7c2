#pragma once
// RC4, and the key that CryptoAPI's "Microsoft Base Cryptographic Provider
// v1.0" derives for it from a key text: the first 5 bytes (40 bits, its
// default length) of the text's MD5 digest followed by 11 zero bytes (the
// default salt). The embedded settings' cipher, shared by the launcher, which
// deciphers, and the branding tool, which enciphers: the same bytes as the
// provider's, without loading it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Enciphers or deciphers in place (the same operation).
void rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

[[nodiscard]] std::vector<std::uint8_t> baseProviderRc4Key(std::string_view keyText);

// RC4 under the base provider's key for the key text (8-bit, as hashed).
[[nodiscard]] std::vector<std::uint8_t> encipherWithKeyText(std::string_view keyText,
                                                            std::span<const std::uint8_t> data);
// The same in place, as CryptDecrypt with Final = TRUE deciphers a stream
// cipher: the bytes keep their length.
void decipherWithKeyText(std::string_view keyText, std::string& bytes);
