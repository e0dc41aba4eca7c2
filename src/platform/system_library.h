#pragma once
// System DLLs that only some launches need (the shell for the folder picker
// and the link, COM, the common controls, GDI+ for the splash, the
// cryptography provider): loaded from the system folder the first time one
// of their functions is asked for, never through the search path, and then
// kept for the life of the process. A launch that never asks pays nothing:
// an instance is constant-initialised and loads nothing until its first use.
//
//   constinit platform::SystemLibrary shell32{L"shell32.dll"};
//   const auto open = shell32.function<decltype(ShellExecuteW)>("ShellExecuteW");
//   if (!open) return open.failure;  // the caller turns it into a message
//   open.call(...);

#include "platform/handles.h"

#include <optional>
#include <string>

namespace platform {

// Why a system library's function is not to be had.
struct LoadFailure {
    std::wstring library;  // the DLL's name, as given ("shell32.dll")
    ErrorCode error = 0;   // GetLastError() of the failed load or lookup
    friend bool operator==(const LoadFailure&, const LoadFailure&) = default;
};

// A function of a system library, or why there is none.
template <typename Function>
struct SystemFunction {
    Function* call = nullptr;
    LoadFailure failure;  // set when call is null
    [[nodiscard]] explicit operator bool() const noexcept { return call != nullptr; }
};

// The first failure among these functions; nullopt when all were found.
template <typename... Functions>
[[nodiscard]] std::optional<LoadFailure> firstFailure(const Functions&... functions) {
    std::optional<LoadFailure> failure;
    ((failure || functions ? void() : void(failure = functions.failure)), ...);
    return failure;
}

class SystemLibrary {
public:
    constexpr explicit SystemLibrary(const wchar_t* name) noexcept : name_(name) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;
    // Nothing is freed: the library stays loaded until the process ends.
    ~SystemLibrary() = default;

    // Loads the library on the first call, from any thread; every later call,
    // concurrent ones too, waits for that one load and shares its outcome (a
    // failed load is not retried). nullopt when loaded.
    [[nodiscard]] std::optional<LoadFailure> load();

    // The export's address (GetProcAddress), loading the library first.
    template <typename Function>
    [[nodiscard]] SystemFunction<Function> function(const char* exportName) {
        SystemFunction<Function> result;
        ErrorCode error = 0;
        result.call = reinterpret_cast<Function*>(address(exportName, error));
        if (!result.call) result.failure = {name_, error};
        return result;
    }

    [[nodiscard]] const wchar_t* name() const noexcept { return name_; }

private:
    friend struct SystemLibraryLoader;
    void loadNow();
    void* address(const char* exportName, ErrorCode& error);

    const wchar_t* name_;
    void* once_ = nullptr;  // the one-time initialisation's state
    void* module_ = nullptr;
    ErrorCode loadError_ = 0;
};

} // namespace platform
