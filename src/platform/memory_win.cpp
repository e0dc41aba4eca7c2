/*
 * Takes both figures from a single GlobalMemoryStatus call, widened where SIZE_T has 32 bits.
 */
#include "platform/memory.h"

#include <windows.h>

namespace platform {

MemoryFigures globalMemoryStatus() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    return {status.dwTotalPhys, status.dwAvailVirtual};
}

} // namespace platform
