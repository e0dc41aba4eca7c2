#include "platform/resources.h"

#include <windows.h>

namespace platform {

std::wstring loadCatalogueString(unsigned id) {
    // A string table block holds 16 strings, each a length followed by that
    // many UTF-16 units; block n holds the ids 16 * (n - 1) to 16 * n - 1.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC block = FindResourceW(module, MAKEINTRESOURCEW((id >> 4) + 1), MAKEINTRESOURCEW(6) /* RT_STRING */);
    if (!block) return {};
    HGLOBAL loaded = LoadResource(module, block);
    if (!loaded) return {};
    const auto* units = static_cast<const WCHAR*>(LockResource(loaded));
    const DWORD totalUnits = SizeofResource(module, block) / sizeof(WCHAR);
    if (!units) return {};
    DWORD position = 0;
    for (unsigned index = 0; index < (id & 15); ++index) {
        if (position >= totalUnits) return {};
        position += 1 + units[position];
    }
    if (position >= totalUnits) return {};
    const DWORD length = units[position];
    if (position + 1 + length > totalUnits) return {};
    return std::wstring(units + position + 1, length);
}

} // namespace platform
