/*
 * Copies strings, dialog templates and raw data out of a module's resources. loadCatalogueString
 * walks a string table block itself, while loadDialogTemplate only finds its resource and leaves
 * the copying to resourceBytes. A failed lookup gives a null handle, which resourceBytes turns
 * into an empty result.
 */
#include "platform/dialog_template.h"
#include "platform/resources.h"

#include <windows.h>

namespace platform {

namespace {

HMODULE moduleOrOwn(ModuleHandle module) {
    return module ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
}

} // namespace

std::wstring loadCatalogueString(unsigned id) {
    // A string table block holds 16 strings, each a length followed by that
    // many UTF-16 units; block n holds the ids 16 * (n - 1) to 16 * n - 1.
    HMODULE module = GetModuleHandleW(nullptr);
    // For id 37 the block is (37 >> 4) + 1 = 3, which holds ids 32 to 47, and the string is at
    // index 37 & 15 = 5.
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
        // Skips one length unit and the string behind it; an empty slot has length 0 and takes
        // just the one unit.
        position += 1 + units[position];
    }
    if (position >= totalUnits) return {};
    const DWORD length = units[position];
    // The string may end exactly at the block's end, but a length reaching past it gives an empty
    // result.
    if (position + 1 + length > totalUnits) return {};
    return std::wstring(units + position + 1, length);
}

std::string loadDialogTemplate(unsigned dialogId) {
    HRSRC found =
        FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialogId), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    return resourceBytes(nullptr, found);
}

LanguageId userDefaultLanguage() { return GetUserDefaultLangID(); }

ResourceHandle findResource(ModuleHandle module, unsigned type, unsigned id, LanguageId language) {
    return FindResourceExW(moduleOrOwn(module), MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), language);
}

std::string resourceBytes(ModuleHandle module, ResourceHandle resource) {
    if (!resource) return {};
    HMODULE owner = moduleOrOwn(module);
    HRSRC found = static_cast<HRSRC>(const_cast<void*>(resource));
    HGLOBAL loaded = LoadResource(owner, found);
    if (!loaded) return {};
    const void* data = LockResource(loaded);
    const DWORD size = SizeofResource(owner, found);
    if (!data || size == 0) return {};
    // The size is passed explicitly, so zero bytes inside the data are kept.
    return std::string(static_cast<const char*>(data), size);
}

} // namespace platform
