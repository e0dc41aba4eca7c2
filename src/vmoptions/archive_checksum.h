#pragma once
// A fast 64-bit checksum of a whole file's bytes, to tell a start-up archive
// that is still what the launcher kept from one that was damaged since (cut
// short, bytes changed). Four lanes of multiply-rotate steps over 8-byte
// words, so that a 24 MB archive takes a few milliseconds; it guards against
// accident, not against a deliberate forger.

#include <cstdint>
#include <span>

[[nodiscard]] std::uint64_t archiveChecksum(std::span<const std::uint8_t> bytes);
