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

// Milliseconds since this process was created (GetProcessTimes against the
// precise system time), as a user who started it would count them; 0 when
// the creation time cannot be read.
[[nodiscard]] double millisecondsSinceProcessCreation();

// ExitProcess: ends the process at once with the code.
[[noreturn]] void exitProcess(std::int32_t code);

// GetExitCodeProcess's code of a process that has not ended.
constexpr std::uint32_t kStillActive = 259;

// Another process, opened by its id to learn whether it still runs.
class ObservedProcess {
public:
    // OpenProcess(PROCESS_QUERY_INFORMATION, not inheritable, id), with
    // SYNCHRONIZE where that right is granted; empty when the process cannot
    // be opened.
    static ObservedProcess open(std::uint32_t processId);

    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(process_); }
    // GetExitCodeProcess: kStillActive while it runs; nullopt when the code
    // cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> exitCode() const;
    // Whether the process's handle is signalled: it has ended, whatever its
    // exit code, kStillActive (259) included. False when that cannot be told.
    [[nodiscard]] bool hasEnded() const;
    // Waits, at most that long, until the process has ended or a message is
    // posted to the calling thread's queue (MsgWaitForMultipleObjects with
    // QS_ALLPOSTMESSAGE): returns at once while a posted message is there.
    // A handle that cannot be waited on (opened without SYNCHRONIZE) waits
    // for a message alone.
    void waitForEndOrThreadMessage(std::uint32_t milliseconds) const;

private:
    UniqueHandle process_;
};

// The full path of the executable file a process runs
// (QueryFullProcessImageNameW with PROCESS_QUERY_LIMITED_INFORMATION);
// nullopt when the process cannot be asked.
[[nodiscard]] std::optional<std::wstring> processImagePath(std::uint32_t processId);

// What a child process gets as its standard handles.
enum class ChildStreams {
    // What CreateProcessW gives a child that inherits no handle.
    Default,
    // This process's own standard input, output and error: a console child
    // then reads and writes where this process does, pipes and files
    // included. They are the only handles it inherits.
    Ours,
};

// A started child process. Starting never reports failure by itself: an
// unstarted child has empty handles, and waiting on it returns at once.
class ChildProcess {
public:
    // CreateProcessW(application, command line, no inheritance, flags 0,
    // inherited environment and directory). The command line is copied into a
    // writable buffer as CreateProcessW requires. With ChildStreams::Ours
    // inheritable copies of the standard handles are handed to the child
    // (STARTF_USESTDHANDLES), and inheritance is limited to them.
    static ChildProcess start(const std::wstring& application, const std::wstring& commandLine,
                              ChildStreams streams = ChildStreams::Default);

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
