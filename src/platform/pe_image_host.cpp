#include "platform/pe_image.h"

#include "platform/handles.h"

namespace platform {

// The host has no Dbghelp.dll: the headers count as not found, as they do on
// Windows when the library cannot be loaded.
const void* imageNtHeader(const void*) {
    setLastError(126);  // ERROR_MOD_NOT_FOUND
    return nullptr;
}

} // namespace platform
