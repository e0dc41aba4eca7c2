#include "platform/library.h"

#include "platform/files.h"
#include "platform/full_path.h"

#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace platform {

namespace {

void* systemLoadLibraryEx(const wchar_t* name, std::uint32_t flags) { return LoadLibraryExW(name, nullptr, flags); }

std::atomic<LoadLibraryExFunction> loadLibraryExFunction{systemLoadLibraryEx};

HMODULE loadLibraryEx(const std::wstring& name, DWORD flags) {
    return static_cast<HMODULE>(loadLibraryExFunction.load()(name.c_str(), flags));
}

// What loaders before KB2533623 answer to the LOAD_LIBRARY_SEARCH_* flags.
bool searchFlagsRejected(HMODULE module) { return !module && GetLastError() == ERROR_INVALID_PARAMETER; }

// Empty when it cannot be read.
std::wstring systemFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length == 0) return {};
        if (length < folder.size()) {
            folder.resize(length);
            return folder;
        }
        folder.resize(length);
    }
}

std::wstring folderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

// The names in the import directory of a library file, read from the file
// mapped as an image without running any of it (LOAD_LIBRARY_AS_IMAGE_RESOURCE:
// the system has checked its headers). Every address in the directory is
// checked against the image's size; empty when the file is no such image.
std::vector<std::wstring> importedLibraryNames(const std::wstring& path) {
    const HMODULE mapped = loadLibraryEx(path, LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE);
    if (!mapped) return {};
    struct Unmap {
        HMODULE module;
        ~Unmap() { FreeLibrary(module); }
    } unmap{mapped};
    // The handle of a library mapped as a resource is its base with a low bit set.
    const auto* base =
        reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(mapped) & ~std::uintptr_t{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return {};
    const std::size_t imageSize = nt->OptionalHeader.SizeOfImage;
    std::size_t at = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    std::vector<std::wstring> names;
    if (at == 0) return names;
    for (; at <= imageSize && imageSize - at >= sizeof(IMAGE_IMPORT_DESCRIPTOR); at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + at);
        if (entry->Name == 0) break;
        std::wstring name;
        for (std::size_t character = entry->Name; character < imageSize && base[character] != 0; ++character)
            name.push_back(static_cast<wchar_t>(base[character]));
        names.push_back(name);
    }
    return names;
}

// For a loader without the search flags: the libraries of the bin folder that
// the library imports, directly or through libraries of its own folder, are
// loaded by full path first, so that its imports resolve to them; the search
// would look in the current directory for them. A name that is loaded
// already, or that its own folder holds, is left to the loader, which takes
// that one (its own folder comes first in its search). They stay loaded with
// the runtime.
void preloadFromBinFolder(const std::wstring& library, const std::wstring& ownFolder, const std::wstring& binFolder,
                          std::set<std::wstring>& seen) {
    for (const std::wstring& name : importedLibraryNames(library)) {
        if (name.find_first_of(L"\\/") != std::wstring::npos || !seen.insert(name).second) continue;
        if (GetModuleHandleW(name.c_str())) continue;
        const std::wstring besideIt = ownFolder + L"\\" + name;
        if (fileExists(besideIt)) {
            preloadFromBinFolder(besideIt, ownFolder, binFolder, seen);
            continue;
        }
        const std::wstring inBin = binFolder + L"\\" + name;
        if (fileExists(inBin)) (void)loadLibraryEx(inBin, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
}

using AddDllDirectoryFunction = DLL_DIRECTORY_COOKIE(WINAPI*)(PCWSTR);
using RemoveDllDirectoryFunction = BOOL(WINAPI*)(DLL_DIRECTORY_COOKIE);

// The bin folder among the directories of LOAD_LIBRARY_SEARCH_USER_DIRS while
// this lives. Looked up at run time: a loader without KB2533623 lacks both
// functions, and an import of them would keep the launcher from starting.
class AddedDllDirectory {
public:
    explicit AddedDllDirectory(const std::wstring& folder) {
        const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        const auto add = reinterpret_cast<AddDllDirectoryFunction>(
            reinterpret_cast<void*>(GetProcAddress(kernel32, "AddDllDirectory")));
        remove_ = reinterpret_cast<RemoveDllDirectoryFunction>(
            reinterpret_cast<void*>(GetProcAddress(kernel32, "RemoveDllDirectory")));
        if (add && remove_) cookie_ = add(folder.c_str());
    }
    AddedDllDirectory(const AddedDllDirectory&) = delete;
    AddedDllDirectory& operator=(const AddedDllDirectory&) = delete;
    ~AddedDllDirectory() {
        const DWORD error = GetLastError();
        if (cookie_) remove_(cookie_);
        SetLastError(error);
    }

private:
    RemoveDllDirectoryFunction remove_ = nullptr;
    DLL_DIRECTORY_COOKIE cookie_ = nullptr;
};

} // namespace

void useLoadLibraryEx(LoadLibraryExFunction function) {
    loadLibraryExFunction = function ? function : systemLoadLibraryEx;
}

Library Library::loadRuntimeLibrary(const std::wstring& path, const std::wstring& runtimeBinFolder) {
    const std::wstring library = fullPathName(path);
    const std::wstring binFolder = fullPathName(runtimeBinFolder);
    {
        const AddedDllDirectory bin(binFolder);
        const HMODULE module = loadLibraryEx(library, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS |
                                                          LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!searchFlagsRejected(module)) return Library(module);
    }
    std::set<std::wstring> seen;
    preloadFromBinFolder(library, folderOf(library), binFolder, seen);
    return Library(loadLibraryEx(library, LOAD_WITH_ALTERED_SEARCH_PATH));
}

Library Library::loadFromSystemFolder(const std::wstring& name) {
    const HMODULE module = loadLibraryEx(name, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!searchFlagsRejected(module)) return Library(module);
    const std::wstring folder = systemFolder();
    if (folder.empty()) return {};
    return Library(loadLibraryEx(folder + L"\\" + name, LOAD_WITH_ALTERED_SEARCH_PATH));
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
