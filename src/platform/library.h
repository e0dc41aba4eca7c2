#pragma once
// Libraries loaded at run time: always by full path or from the system folder,
// never through the search path.

#include "platform/handles.h"

#include <cstdint>
#include <string>
#include <utility>

namespace platform {

class Library {
public:
    // A library of the runtime by its full path (jvm.dll, splashscreen.dll;
    // a relative path is first made full against the current directory).
    // Its own dependencies, whatever their names, come from its folder, the
    // runtime's bin folder or the system folder, never from the
    // application's folder, the current directory or "Path":
    // LoadLibraryExW with LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
    // LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32, the bin
    // folder added by AddDllDirectory for that load alone. These flags apply
    // to this load and its dependencies only; the process's own search, which
    // the application's native libraries use, stays as it is.
    //
    // A loader that rejects the flags (Windows Vista, Windows 7 without
    // KB2533623) loads it with LOAD_WITH_ALTERED_SEARCH_PATH (its folder,
    // then the system folders, before the current directory and "Path"),
    // after loading by full path what it and the libraries of its folder
    // import from the bin folder.
    static Library loadRuntimeLibrary(const std::wstring& path, const std::wstring& runtimeBinFolder);
    // LoadLibraryExW(name, LOAD_LIBRARY_SEARCH_SYSTEM32): system DLLs that are
    // not known DLLs (dbghelp.dll, gdiplus.dll). A loader that rejects the
    // flag loads the file of that name in the system folder by its full path.
    static Library loadFromSystemFolder(const std::wstring& name);

    Library() = default;
    Library(Library&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    [[nodiscard]] explicit operator bool() const noexcept { return module_ != nullptr; }
    // GetProcAddress; null when the export is missing (lastError() tells why).
    [[nodiscard]] void* symbol(const char* name) const;
    // The library stays loaded for the life of the process; its module
    // handle, which this object no longer owns.
    void* keepLoaded() noexcept { return std::exchange(module_, nullptr); }

private:
    explicit Library(void* module) noexcept : module_(module) {}
    void* module_ = nullptr;
};

// The LoadLibraryExW through which every load of this layer goes. Tests put
// another in its place to play a loader that rejects the
// LOAD_LIBRARY_SEARCH_* flags with ERROR_INVALID_PARAMETER; null puts the
// system's back. (Not used on the host.)
using LoadLibraryExFunction = void* (*)(const wchar_t* name, std::uint32_t flags);
void useLoadLibraryEx(LoadLibraryExFunction function);

} // namespace platform
