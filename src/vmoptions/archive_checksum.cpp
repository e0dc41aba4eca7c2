#include "vmoptions/archive_checksum.h"

#include "platform/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

// Threads besides the caller's. The pieces are read from the file's
// mapping, so most of the time goes to its page faults, which spread over
// threads as well as the arithmetic does.
constexpr std::size_t kHelperThreads = 3;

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

std::uint64_t avalanche(std::uint64_t sum) {
    // Every input bit reaches every output bit.
    sum ^= sum >> 33;
    sum *= kPrime2;
    sum ^= sum >> 29;
    sum *= kPrime3;
    return sum ^ (sum >> 32);
}

std::uint64_t pieceSum(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    for (; left >= 32; at += 32, left -= 32)
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = step(lanes[lane], word(at + 8 * lane));
    std::uint64_t sum = rotateLeft(lanes[0], 1) + rotateLeft(lanes[1], 7) + rotateLeft(lanes[2], 12) +
                        rotateLeft(lanes[3], 18) + bytes.size();
    for (; left >= 8; at += 8, left -= 8) sum = rotateLeft(sum ^ step(0, word(at)), 27) * kPrime1 + kPrime3;
    for (; left > 0; ++at, --left) sum = rotateLeft(sum ^ (*at * kPrime3), 11) * kPrime1;
    return avalanche(sum);
}

// The pieces that are left go to whichever thread asks first.
struct PieceWork {
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint64_t> sums;
    std::atomic<std::size_t> next{0};

    void run() {
        for (std::size_t piece = next++; piece < sums.size(); piece = next++) {
            const std::size_t offset = piece * kArchiveChecksumPiece;
            sums[piece] = pieceSum(bytes.subspan(offset, std::min(kArchiveChecksumPiece, bytes.size() - offset)));
        }
    }
    static std::uint32_t helperMain(void* work) {
        static_cast<PieceWork*>(work)->run();
        return 0;
    }
};

} // namespace

std::uint64_t archiveChecksum(std::span<const std::uint8_t> bytes) {
    PieceWork work;
    work.bytes = bytes;
    work.sums.resize(bytes.empty() ? 1 : (bytes.size() + kArchiveChecksumPiece - 1) / kArchiveChecksumPiece);
    // A helper that cannot start leaves its share to the others.
    std::vector<platform::Thread> helpers;
    for (std::size_t count = std::min(kHelperThreads, work.sums.size() - 1); helpers.size() < count;)
        helpers.push_back(platform::Thread::start(&PieceWork::helperMain, &work));
    work.run();
    for (const platform::Thread& helper : helpers)
        if (helper) helper.join();
    // In order, and with the length, so that pieces swapped or cut off show.
    std::uint64_t whole = kPrime3 ^ bytes.size();
    for (const std::uint64_t sum : work.sums) whole = step(rotateLeft(whole, 23) ^ sum, kPrime3);
    return avalanche(whole);
}
