#include "platform/memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

std::uint64_t pageSize() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

// Bytes of address space the process uses now (the first figure of statm).
std::uint64_t usedAddressSpace() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long pages = 0;
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * pageSize();
}

// The process's address space: its limit when one is set, otherwise the user
// half of a 48-bit x86-64 address space.
std::uint64_t addressSpaceSize() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
    return std::uint64_t{1} << 47;
}

} // namespace

MemoryFigures globalMemoryStatus() {
    MemoryFigures figures;
    const long pages = sysconf(_SC_PHYS_PAGES);
    if (pages > 0) figures.totalPhysical = static_cast<std::uint64_t>(pages) * pageSize();
    const std::uint64_t size = addressSpaceSize();
    const std::uint64_t used = usedAddressSpace();
    figures.availableVirtual = used < size ? size - used : 0;
    return figures;
}

} // namespace platform
