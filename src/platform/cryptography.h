#pragma once
// CryptoAPI's RC4 as the "Microsoft Base Cryptographic Provider v1.0" keys it.

#include <string>
#include <string_view>

namespace platform {

// Deciphers the bytes in place with RC4 under the key that the base provider
// derives from the MD5 digest of the key text (CryptDeriveKey with the
// provider's default RC4 key length, CryptDecrypt with Final = TRUE). The
// provider's library is loaded on the first call and stays; each call
// acquires its own context and releases it before it returns.
// False when a call failed; the bytes are then unspecified.
[[nodiscard]] bool decipherWithKeyText(std::string_view keyText, std::string& bytes);

} // namespace platform
