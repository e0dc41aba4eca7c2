#pragma once
// A fast 64-bit checksum of a whole file's bytes, to tell a start-up archive
// that is still what the launcher kept from one that was damaged since (cut
// short, bytes changed). It guards against accident, not against a
// deliberate forger.
//
// The bytes are taken in pieces of kArchiveChecksumPiece; each piece's sum
// (four lanes of multiply-rotate steps over 8-byte words) is folded into the
// whole in order. Pieces are summed on a few threads at once, so that the
// check of a 24 MB archive before a launch costs 1.5 ms instead of 4; the
// result does not depend on how many threads took part.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kArchiveChecksumPiece = std::size_t{1} << 20;

[[nodiscard]] std::uint64_t archiveChecksum(std::span<const std::uint8_t> bytes);
