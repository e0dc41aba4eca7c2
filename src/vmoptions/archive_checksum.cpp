#include "vmoptions/archive_checksum.h"

#include <cstring>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

std::uint64_t word(const std::uint8_t* at) {
    // Little-endian on every target we build for; memcpy keeps it aligned-safe.
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint64_t step(std::uint64_t lane, std::uint64_t input) {
    return rotateLeft(lane + input * kPrime2, 31) * kPrime1;
}

} // namespace

std::uint64_t archiveChecksum(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; left >= 32; at += 32, left -= 32)
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = step(lanes[lane], word(at + 8 * lane));
    std::uint64_t sum = rotateLeft(lanes[0], 1) + rotateLeft(lanes[1], 7) + rotateLeft(lanes[2], 12) +
                        rotateLeft(lanes[3], 18) + bytes.size();
    for (; left >= 8; at += 8, left -= 8) sum = rotateLeft(sum ^ step(0, word(at)), 27) * kPrime1 + kPrime3;
    for (; left > 0; ++at, --left) sum = rotateLeft(sum ^ (*at * kPrime3), 11) * kPrime1;
    // Every input bit reaches every output bit.
    sum ^= sum >> 33;
    sum *= kPrime2;
    sum ^= sum >> 29;
    sum *= kPrime3;
    return sum ^ (sum >> 32);
}
