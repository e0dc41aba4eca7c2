#include "platform/library.h"
#include "platform/host_text.h"

#include <dlfcn.h>

namespace platform {

// The dynamic loader of the host finds a library's dependencies by its own
// rules.
Library Library::loadRuntimeLibrary(const std::wstring& path, const std::wstring&) {
    void* module = dlopen(host::toNativePath(path).c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!module) setLastError(126);  // ERROR_MOD_NOT_FOUND
    return Library(module);
}

// The host has no system folder of Windows libraries.
Library Library::loadFromSystemFolder(const std::wstring&) {
    setLastError(126);
    return {};
}

void useLoadLibraryEx(LoadLibraryExFunction) {}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        if (module_) dlclose(module_);
        module_ = std::exchange(other.module_, nullptr);
    }
    return *this;
}

Library::~Library() {
    if (module_) dlclose(module_);
}

void* Library::symbol(const char* name) const {
    if (!module_) return nullptr;
    void* address = dlsym(module_, name);
    if (!address) setLastError(127);  // ERROR_PROC_NOT_FOUND
    return address;
}

} // namespace platform
