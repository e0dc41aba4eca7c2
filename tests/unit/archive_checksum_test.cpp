// The start-up archive's checksum: every kind of damage the launcher must
// catch changes it, wherever in the file it falls, and the threads that sum
// the pieces always agree on one result.
#include "vmoptions/archive_checksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kPiece = kArchiveChecksumPiece;

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::uint64_t checksumOf(const std::vector<std::uint8_t>& bytes) {
    return archiveChecksum(std::span(bytes.data(), bytes.size()));
}

// Five and a half pieces: more pieces than threads, and a short last one.
const std::vector<std::uint8_t>& archive() {
    static const std::vector<std::uint8_t> bytes = randomBytes(5 * kPiece + kPiece / 2 + 3, 7);
    return bytes;
}

TEST(ArchiveChecksum, IsTheSameOnEveryComputation) {
    const std::uint64_t first = checksumOf(archive());
    for (int round = 0; round < 20; ++round) ASSERT_EQ(checksumOf(archive()), first) << "round " << round;
    // And it depends on the bytes, not on where they lie.
    const std::vector<std::uint8_t> copy = archive();
    EXPECT_EQ(checksumOf(copy), first);
}

TEST(ArchiveChecksum, ChangesForEveryFlippedByte) {
    const std::uint64_t original = checksumOf(archive());
    std::vector<std::size_t> offsets = {0, 1, 31, 32, kPiece - 1, kPiece, kPiece + 1, 3 * kPiece - 8,
                                        archive().size() - 4, archive().size() - 1};
    std::mt19937 generator(11);
    for (int i = 0; i < 40; ++i) offsets.push_back(generator() % archive().size());
    std::vector<std::uint8_t> damaged = archive();
    for (const std::size_t offset : offsets)
        for (const std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
            damaged[offset] ^= flip;
            EXPECT_NE(checksumOf(damaged), original) << "offset " << offset << " flip " << int(flip);
            damaged[offset] ^= flip;
        }
}

TEST(ArchiveChecksum, ChangesWhenPiecesMoveOrTheFileIsCutOrGrows) {
    const std::uint64_t original = checksumOf(archive());
    std::vector<std::uint8_t> swapped = archive();
    std::swap_ranges(swapped.begin() + kPiece, swapped.begin() + 2 * kPiece, swapped.begin() + 3 * kPiece);
    EXPECT_NE(checksumOf(swapped), original) << "two pieces swapped";

    for (const std::size_t cut : {std::size_t{1}, std::size_t{8}, kPiece / 2 + 3, kPiece}) {
        const std::vector<std::uint8_t> shorter(archive().begin(), archive().end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(checksumOf(shorter), original) << "cut by " << cut;
    }
    std::vector<std::uint8_t> longer = archive();
    longer.push_back(0);
    EXPECT_NE(checksumOf(longer), original) << "a zero byte added";
}

TEST(ArchiveChecksum, TellsFilesOfZerosByTheirLength) {
    // An archive the VM began and never filled is zeros; each length is
    // another sum, across a piece's end too.
    std::set<std::uint64_t> sums;
    const std::size_t lengths[] = {0, 1, 7, 8, 31, 32, 33, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece};
    for (const std::size_t length : lengths) sums.insert(checksumOf(std::vector<std::uint8_t>(length, 0)));
    EXPECT_EQ(sums.size(), std::size(lengths));
}

} // namespace
