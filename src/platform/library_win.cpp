#include "platform/library.h"
#include "platform/full_path.h"

#include <windows.h>

namespace platform {

Library Library::loadFullPath(const std::wstring& path) {
    return Library(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

Library Library::loadFromSystemFolder(const std::wstring& name) {
    return Library(LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

Library Library::loadWithOwnDependencies(const std::wstring& path) {
    return Library(LoadLibraryExW(fullPathName(path).c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        if (module_) FreeLibrary(static_cast<HMODULE>(module_));
        module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
}

Library::~Library() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

void* Library::symbol(const char* name) const {
    if (!module_) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), name));
}

} // namespace platform
