/*
 * Shows the folder picker and opens targets with the shell, fetching each function from shell32 or
 * ole32 when it is needed. Both entry points look up their functions first and return the load
 * failure before calling any of them. The picker then runs inside a ComApartment, and the list it
 * returns is freed by ItemIdList.
 */
#include "platform/shell.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

namespace platform {

namespace {

constinit SystemLibrary shell32{L"shell32.dll"};
constinit SystemLibrary ole32{L"ole32.dll"};

// The new-style picker needs COM on the calling thread; a thread that has it
// already keeps its own apartment.
class ComApartment {
public:
    ComApartment(decltype(CoInitializeEx)* initialise, decltype(CoUninitialize)* uninitialise)
        : uninitialise_(uninitialise), initialised_(SUCCEEDED(initialise(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        // Each successful CoInitializeEx, including one that finds COM already set up in the same
        // mode, needs one CoUninitialize. A failed one, as on a thread with another apartment
        // type, must not be paired.
        if (initialised_) uninitialise_();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    decltype(CoUninitialize)* uninitialise_;
    bool initialised_;
};

class ItemIdList {
public:
    ItemIdList(PIDLIST_ABSOLUTE list, decltype(CoTaskMemFree)* free) : list(list), free_(free) {}
    // The list is null after a cancel, which CoTaskMemFree accepts.
    ~ItemIdList() { free_(list); }
    ItemIdList(const ItemIdList&) = delete;
    ItemIdList& operator=(const ItemIdList&) = delete;
    PIDLIST_ABSOLUTE list;

private:
    decltype(CoTaskMemFree)* free_;
};

} // namespace

FolderPick browseForFolder(WindowHandle owner, const std::wstring& title) {
    const auto browse = shell32.function<decltype(SHBrowseForFolderW)>("SHBrowseForFolderW");
    const auto pathOf = shell32.function<decltype(SHGetPathFromIDListW)>("SHGetPathFromIDListW");
    const auto initialise = ole32.function<decltype(CoInitializeEx)>("CoInitializeEx");
    const auto uninitialise = ole32.function<decltype(CoUninitialize)>("CoUninitialize");
    const auto free = ole32.function<decltype(CoTaskMemFree)>("CoTaskMemFree");
    if (auto failure = firstFailure(browse, pathOf, initialise, uninitialise, free)) return {std::nullopt, failure};

    // Declared before picked, so it is destroyed after it: the list is freed while COM is still
    // initialised.
    const ComApartment apartment(initialise.call, uninitialise.call);
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info{};
    info.hwndOwner = static_cast<HWND>(owner);
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
    const ItemIdList picked(browse.call(&info), free.call);
    if (!picked.list) return {};
    wchar_t path[MAX_PATH] = {};
    if (!pathOf.call(picked.list, path)) return {};
    return {std::wstring(path), std::nullopt};
}

ShellOpen openWithShell(const std::wstring& target) {
    const auto execute = shell32.function<decltype(ShellExecuteW)>("ShellExecuteW");
    if (!execute) return {false, execute.failure};
    const HINSTANCE result = execute.call(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The returned HINSTANCE is really a number: 33 or more means success, while 2, file not
    // found, gives opened = false without a LoadFailure.
    return {reinterpret_cast<INT_PTR>(result) > 32, std::nullopt};
}

} // namespace platform
