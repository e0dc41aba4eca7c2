#pragma once
// Libraries loaded at run time: always by full path or from the system folder,
// never through the search path.

#include "platform/handles.h"

#include <string>
#include <utility>

namespace platform {

class Library {
public:
    // A library of the runtime by its full path (jvm.dll and the C runtime it
    // imports):
    // LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH, so that the
    // libraries it imports are looked for in its own folder, then the system
    // folders, and not in the launcher's folder. (The current directory and
    // "Path" still follow: what must not come from there is loaded first.)
    static Library loadFullPath(const std::wstring& path);
    // LoadLibraryExW(name, LOAD_LIBRARY_SEARCH_SYSTEM32): system DLLs that are
    // not known DLLs (dbghelp.dll, gdiplus.dll).
    static Library loadFromSystemFolder(const std::wstring& name);
    // LoadLibraryExW(path, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
    // LOAD_LIBRARY_SEARCH_SYSTEM32): a library of the runtime whose own
    // dependencies come from its folder or the system folder, never from the
    // application's folder, the current directory or "Path" (splashscreen.dll).
    // A relative path is first made full against the current directory.
    static Library loadWithOwnDependencies(const std::wstring& path);

    Library() = default;
    Library(Library&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    [[nodiscard]] explicit operator bool() const noexcept { return module_ != nullptr; }
    // GetProcAddress; null when the export is missing (lastError() tells why).
    [[nodiscard]] void* symbol(const char* name) const;
    // The library stays loaded for the life of the process.
    void keepLoaded() noexcept { module_ = nullptr; }

private:
    explicit Library(void* module) noexcept : module_(module) {}
    void* module_ = nullptr;
};

} // namespace platform
