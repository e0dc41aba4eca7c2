#pragma once
// The machine's memory figures.

#include <cstdint>

namespace platform {

struct MemoryFigures {
    std::uint64_t totalPhysical = 0;     // bytes of physical memory
    std::uint64_t availableVirtual = 0;  // bytes of this process's address space neither reserved nor committed
};

// GlobalMemoryStatus: dwTotalPhys and dwAvailVirtual.
[[nodiscard]] MemoryFigures globalMemoryStatus();

} // namespace platform
