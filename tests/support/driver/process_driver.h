#pragma once
// The test driver's process side: start an executable with given arguments,
// environment and working directory, wait with a time-out and read its full
// 32-bit exit code (Wine passes only the low 8 bits to Linux).

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testdriver {

struct LaunchOptions {
    std::wstring executable;
    // Appended to the quoted executable path, separated by single spaces,
    // each as written: the launcher splits its command line by its own rule.
    std::vector<std::wstring> arguments;
    // When set, the whole command line exactly (program name included);
    // arguments are then ignored.
    std::optional<std::wstring> commandLine;
    std::optional<std::wstring> workingDirectory;
    // Changes to the inherited environment; nullopt removes the variable.
    std::map<std::wstring, std::optional<std::wstring>> environment;
    // Made with CREATE_SUSPENDED: its first thread runs only after resume(),
    // so that several processes can be let go at the same moment.
    bool suspended = false;
    // Creation flags besides those (CREATE_NO_WINDOW, CREATE_NEW_PROCESS_GROUP ...).
    DWORD creationFlags = 0;
    // When set, the file (made anew) that takes the process's standard output
    // and error, for a console program.
    std::optional<std::wstring> outputFile;
    // The standard handles are pipes of the driver, the only handles the
    // process inherits: standardInput is written into its input, which is
    // then closed, and what it writes to its output and error is collected
    // (Process::output, Process::error). Without them or outputFile, it
    // inherits no handle.
    bool capturesStreams = false;
    std::string standardInput;
};

struct CapturedStream;

class Process {
public:
    // Starts the process; throws std::runtime_error when CreateProcessW fails.
    static Process start(const LaunchOptions& options);

    Process(Process&& other) noexcept;
    Process& operator=(Process&&) = delete;
    Process(const Process&) = delete;
    ~Process();  // terminates the process if it still runs

    [[nodiscard]] DWORD id() const { return id_; }
    [[nodiscard]] HANDLE handle() const { return process_; }
    [[nodiscard]] const std::wstring& commandLine() const { return commandLine_; }
    // Lets the first thread of a suspended process run.
    void resume() const;

    // The full exit code, or nullopt when the process still runs after timeout.
    std::optional<std::uint32_t> wait(std::chrono::milliseconds timeout) const;
    [[nodiscard]] bool running() const;
    void terminate(std::uint32_t code = 0xDEAD) const;

    // Everything the process wrote to its standard output or error, once
    // every process that holds the pipe (a child it handed it to included)
    // has closed it, or what came within the time-out; empty when the
    // streams are not captured.
    [[nodiscard]] std::string output(std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    [[nodiscard]] std::string error(std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

private:
    Process() = default;
    HANDLE process_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
    std::wstring commandLine_;
    std::shared_ptr<CapturedStream> output_;
    std::shared_ptr<CapturedStream> error_;
};

// The full paths of the modules the running process has loaded
// (CreateToolhelp32Snapshot); empty when they cannot be read.
[[nodiscard]] std::vector<std::wstring> loadedModules(const Process& process);

// The file name of a module path in lower case ("C:\x\User32.dll" gives
// "user32.dll").
[[nodiscard]] std::wstring moduleName(const std::wstring& path);

// Runs to the end: starts, waits, and returns the exit code; nullopt on
// time-out (the process is then terminated).
std::optional<std::uint32_t> runToEnd(const LaunchOptions& options, std::chrono::milliseconds timeout);

} // namespace testdriver
