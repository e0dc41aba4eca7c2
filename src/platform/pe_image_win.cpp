#include "platform/pe_image.h"

#include "platform/library.h"

#include <windows.h>

namespace platform {

const void* imageNtHeader(const void* image) {
    // Dbghelp.dll is no known DLL: by name through the search path it would
    // be taken from the executable's folder or the current directory first.
    const Library dbghelp = Library::loadFromSystemFolder(L"dbghelp.dll");
    if (!dbghelp) return nullptr;
    using ImageNtHeaderFunction = PIMAGE_NT_HEADERS(WINAPI*)(PVOID);
    const auto locate = reinterpret_cast<ImageNtHeaderFunction>(dbghelp.symbol("ImageNtHeader"));
    if (!locate) return nullptr;
    return locate(const_cast<void*>(image));
}

} // namespace platform
