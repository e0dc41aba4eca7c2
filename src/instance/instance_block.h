#pragma once
// The block of named shared memory through which the launches of one
// executable find each other: little-endian, zero-filled when the first
// launch creates it. The first instance writes the three ids; a second
// instance writes its arguments into the first half of the argument area.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kArgumentAreaSize = 2080;
// A second instance writes at most this much; the rest stays zero, so that
// the arguments are always followed by terminators.
constexpr std::size_t kWritableArgumentBytes = 1040;

struct SingleInstanceBlock {
    std::uint32_t listenerThreadId;  // the first instance's listener thread
    std::uint32_t processId;         // the first instance
    std::uint32_t messageId;         // RegisterWindowMessageW of the instance name
    std::uint8_t argumentArea[kArgumentAreaSize];
};
static_assert(sizeof(SingleInstanceBlock) == 2092, "the block's layout is shared with other launches");
static_assert(offsetof(SingleInstanceBlock, processId) == 4);
static_assert(offsetof(SingleInstanceBlock, messageId) == 8);
static_assert(offsetof(SingleInstanceBlock, argumentArea) == 12);

// The argument area as the first instance's listener copies it when a
// request arrives.
using ArgumentAreaCopy = std::array<std::uint8_t, kArgumentAreaSize>;

// The ids are written by one process while another may read them.
inline std::uint32_t loadShared(std::uint32_t& field) {
    return std::atomic_ref<std::uint32_t>(field).load(std::memory_order_acquire);
}
inline void storeShared(std::uint32_t& field, std::uint32_t value) {
    std::atomic_ref<std::uint32_t>(field).store(value, std::memory_order_release);
}
