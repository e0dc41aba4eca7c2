#include "platform/system_library.h"

#include "platform/library.h"

#include <windows.h>

namespace platform {

struct SystemLibraryLoader {
    static BOOL CALLBACK loadOnce(PINIT_ONCE, PVOID library, PVOID*) {
        static_cast<SystemLibrary*>(library)->loadNow();
        return TRUE;
    }
};

static_assert(sizeof(INIT_ONCE) == sizeof(void*), "the one-time state fits its field");

std::optional<LoadFailure> SystemLibrary::load() {
    InitOnceExecuteOnce(reinterpret_cast<PINIT_ONCE>(&once_), SystemLibraryLoader::loadOnce, this, nullptr);
    if (module_) return std::nullopt;
    return LoadFailure{name_, loadError_};
}

void SystemLibrary::loadNow() {
    // The system folder only: the search path would try the executable's
    // folder and the current directory first. Libraries that the manifest
    // redirects (common controls 6) still come from their side-by-side
    // assembly, except on a loader without the search flags, which gets the
    // system folder's file by its full path.
    module_ = Library::loadFromSystemFolder(name_).keepLoaded();
    loadError_ = module_ ? 0 : GetLastError();
}

void* SystemLibrary::address(const char* exportName, ErrorCode& error) {
    if (const auto failure = load()) {
        error = failure->error;
        return nullptr;
    }
    void* found = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), exportName));
    error = found ? 0 : GetLastError();
    return found;
}

} // namespace platform
