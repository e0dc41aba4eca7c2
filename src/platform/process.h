#pragma once
// Process-wide operations: the command line, the thread locale, child processes.

#include "platform/handles.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// GetCommandLineW; a null result reads as the empty text.
[[nodiscard]] std::wstring commandLine();

// SetThreadLocale(GetSystemDefaultLCID()): from here on CP_THREAD_ACP is the
// system ANSI code page.
void useSystemDefaultThreadLocale();

// DefWindowProcW(null, 0, 0, 0), once at start-up; the result is not used.
void touchWindowManager();

// Releases the process-wide state of the window layer (registered classes).
void releaseWindowFramework();

[[nodiscard]] std::uint32_t currentProcessId();

// ExitProcess: ends the process at once with the code.
[[noreturn]] void exitProcess(std::int32_t code);

// A started child process. Starting never reports failure by itself: an
// unstarted child has empty handles, and waiting on it returns at once.
class ChildProcess {
public:
    // CreateProcessW(application, command line, no inheritance, flags 0,
    // inherited environment and directory). The command line is copied into a
    // writable buffer as CreateProcessW requires.
    static ChildProcess start(const std::wstring& application, const std::wstring& commandLine);

    [[nodiscard]] bool started() const noexcept { return static_cast<bool>(process_); }
    // WaitForSingleObject(INFINITE); returns at once for an unstarted child.
    void waitForExit() const;
    // GetExitCodeProcess; nullopt when it cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> exitCode() const;
    // Leaves the handles open until the process ends.
    void abandon() noexcept;

private:
    UniqueHandle process_;
    UniqueHandle thread_;
};

} // namespace platform
