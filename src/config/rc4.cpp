/*
 * Implements the RC4 stream cipher and the key derivation that feeds it. Both key-text functions
 * derive the 16-byte key and run the same XOR pass, one on a copy and one in place.
 */
#include "config/rc4.h"

#include "config/md5.h"

#include <array>
#include <utility>

void rc4(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
    // An empty key leaves the data as it is; the schedule below would otherwise divide by zero in
    // the modulo.
    if (key.empty()) return;
    std::array<std::uint8_t, 256> state;
    for (std::size_t i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + state[i] + key[i % key.size()]);
        std::swap(state[i], state[j]);
    }
    std::uint8_t i = 0;
    j = 0;
    for (std::uint8_t& byte : data) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        // The sum is cut to 8 bits, so the index stays within the 256 entries.
        byte ^= state[static_cast<std::uint8_t>(state[i] + state[j])];
    }
}

std::vector<std::uint8_t> baseProviderRc4Key(std::string_view keyText) {
    const Md5Digest digest = md5(std::span(reinterpret_cast<const std::uint8_t*>(keyText.data()), keyText.size()));
    std::vector<std::uint8_t> key(16, 0);
    // The 11 zeros are part of the key: the schedule repeats it every 16 bytes, so a 5-byte key
    // would give another stream.
    std::copy(digest.begin(), digest.begin() + 5, key.begin());
    return key;
}

std::vector<std::uint8_t> encipherWithKeyText(std::string_view keyText, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(data.begin(), data.end());
    rc4(baseProviderRc4Key(keyText), out);
    return out;
}

void decipherWithKeyText(std::string_view keyText, std::string& bytes) {
    rc4(baseProviderRc4Key(keyText), std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
}
