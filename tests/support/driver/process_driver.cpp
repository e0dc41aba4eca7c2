/*
 * Starts child processes for tests with a chosen command line, environment and standard streams,
 * then hands back their exit codes and output. Process::start builds the command line and a merged
 * environment block, makes an output file or pipes when asked, and calls CreateProcessW. Pipes are
 * then served by detached threads, which share a CapturedStream with the Process and can outlive
 * it. Starts that pass handles on take turns through one process-wide lock. The resulting Process
 * owns the child: destroying it ends a child that is still running.
 */
#include "support/driver/process_driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cwctype>
#include <stdexcept>
#include <utility>

namespace testdriver {

namespace {

std::wstring upper(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The current environment with the changes applied, as a sorted block.
std::vector<wchar_t> environmentBlock(const std::map<std::wstring, std::optional<std::wstring>>& changes) {
    // Windows ignores case in variable names, so the upper-case key makes a change to PATH replace
    // an inherited Path. The map's order also gives the sorted block.
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> variables;  // upper name -> name, value
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // The search starts at 1 because Windows keeps entries that begin with an equals sign.
            // For "=C:=C:\dir" it finds index 3, giving the name "=C:" and the value "C:\dir".
            const auto equals = text.find(L'=', 1);
            if (equals == std::wstring::npos) continue;
            const std::wstring name = text.substr(0, equals);
            variables[upper(name)] = {name, text.substr(equals + 1)};
        }
        FreeEnvironmentStringsW(block);
    }
    // A change without a value removes the variable, while an empty string keeps it as "NAME=".
    for (const auto& [name, value] : changes) {
        if (value) variables[upper(name)] = {name, *value};
        else variables.erase(upper(name));
    }
    std::vector<wchar_t> out;
    for (const auto& [key, entry] : variables) {
        const std::wstring line = entry.first + L"=" + entry.second;
        out.insert(out.end(), line.begin(), line.end());
        out.push_back(L'\0');
    }
    // Each entry has its own terminator; this extra one ends the block.
    out.push_back(L'\0');
    return out;
}

// The driver's end of a pipe: an inheritable other end for the child, made
// while the lock below is held so that no other child started meanwhile
// inherits it.
struct Pipe {
    HANDLE ours = nullptr;
    HANDLE childs = nullptr;  // inheritable; closed once the child has it
};

// CreatePipe makes both ends inheritable, so the driver's end has the flag cleared again. A child
// that inherited the write end of its own standard input would never see that input end.
Pipe makePipe(bool childReads) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inheritable, 0)) throw std::runtime_error("CreatePipe failed");
    Pipe pipe{childReads ? write : read, childReads ? read : write};
    SetHandleInformation(pipe.ours, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

std::mutex& inheritanceLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

// One captured stream, read to its end by a thread of its own, which the
// Process does not wait for: a child the process handed the pipe to may
// hold it longer.
struct CapturedStream {
    // Guards done and bytes, which the reading thread writes and wait() reads.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::string bytes;

    // Takes over the pipe handle. The thread holds its own shared_ptr, so the buffer stays valid
    // even if the Process is destroyed first.
    static std::shared_ptr<CapturedStream> readFrom(HANDLE pipe) {
        auto stream = std::make_shared<CapturedStream>();
        std::thread([stream, pipe] {
            char buffer[4096];
            DWORD read = 0;
            // ReadFile fails once the last write handle to the pipe is closed, and that ends the
            // loop.
            while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
                const std::lock_guard guard(stream->lock);
                stream->bytes.append(buffer, read);
            }
            CloseHandle(pipe);
            const std::lock_guard guard(stream->lock);
            stream->done = true;
            stream->ended.notify_all();
        }).detach();
        return stream;
    }

    // Returns a copy of what has arrived so far, even when the timeout passes before the stream
    // ends, so it can be called again for the rest.
    std::string wait(std::chrono::milliseconds timeout) {
        std::unique_lock guard(lock);
        ended.wait_for(guard, timeout, [this] { return done; });
        return bytes;
    }
};

Process Process::start(const LaunchOptions& options) {
    std::wstring line;
    if (options.commandLine) {
        line = *options.commandLine;
    } else {
        // Only the executable is quoted here. Arguments are joined as they are, so a caller must
        // quote one that contains spaces.
        line = L"\"" + options.executable + L"\"";
        for (const auto& argument : options.arguments) line += L" " + argument;
    }
    // CreateProcessW may modify the command line it is given, so it gets a writable copy, and line
    // stays intact for retries and for commandLine_.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    auto environment = environmentBlock(options.environment);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const bool inherits = options.capturesStreams || options.outputFile;
    std::unique_lock inheriting(inheritanceLock(), std::defer_lock);
    if (inherits) inheriting.lock();
    HANDLE outputFile = INVALID_HANDLE_VALUE;
    if (options.outputFile) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        outputFile = CreateFileW(options.outputFile->c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (outputFile == INVALID_HANDLE_VALUE)
            throw std::runtime_error("the output file cannot be made: error " + std::to_string(GetLastError()));
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = outputFile;
        startup.hStdError = outputFile;
    }
    // The child has its own copy of the handle once it is made.
    struct OutputHandle {
        HANDLE handle;
        ~OutputHandle() {
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        }
    } outputHandle{outputFile};
    Pipe input, output, errors;
    if (options.capturesStreams) {
        input = makePipe(true);
        output = makePipe(false);
        errors = makePipe(false);
        // When an output file is set as well, the pipes replace it for all three streams.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.childs;
        startup.hStdOutput = output.childs;
        startup.hStdError = errors.childs;
    }
    const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (options.suspended ? CREATE_SUSPENDED : 0) | options.creationFlags;
    // Under Wine a process started while many others start can fail to come
    // up with ERROR_INTERNAL_ERROR before any of its code runs; it is started
    // again then. Any other failure is the test's.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(options.executable.c_str(), writable.data(), nullptr, nullptr, inherits ? TRUE : FALSE,
                           flags, environment.data(),
                           options.workingDirectory ? options.workingDirectory->c_str() : nullptr, &startup, &info))
            break;
        const DWORD error = GetLastError();
        // At most five attempts, with pauses of 100, 200, 300 and 400 ms between them, one second
        // in all.
        if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
            // The output file is not in this list because outputHandle closes it as the exception
            // leaves.
            for (HANDLE handle : {input.ours, input.childs, output.ours, output.childs, errors.ours, errors.childs})
                if (handle) CloseHandle(handle);
            throw std::runtime_error("CreateProcessW failed with " + std::to_string(error));
        }
        Sleep(100 * attempt);
        writable.assign(line.begin(), line.end());
        writable.push_back(L'\0');
    }
    Process process;
    if (options.capturesStreams) {
        // The driver must give up its copies of the child's ends; otherwise the output pipes would
        // stay open after the child exits and the readers would never finish.
        for (HANDLE handle : {input.childs, output.childs, errors.childs}) CloseHandle(handle);
        process.output_ = CapturedStream::readFrom(output.ours);
        process.error_ = CapturedStream::readFrom(errors.ours);
        // Written by a thread of its own: a child that does not read would
        // block a write larger than the pipe holds.
        std::thread([pipe = input.ours, text = options.standardInput] {
            DWORD written = 0;
            if (!text.empty()) WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(pipe);
        }).detach();
    }
    if (inheriting.owns_lock()) inheriting.unlock();
    process.process_ = info.hProcess;
    process.thread_ = info.hThread;
    process.id_ = info.dwProcessId;
    process.commandLine_ = line;
    return process;
}

// The source's handles become null, so its destructor neither closes them nor terminates the child
// that now belongs to the new object.
Process::Process(Process&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), thread_(std::exchange(other.thread_, nullptr)), id_(other.id_),
      commandLine_(std::move(other.commandLine_)), output_(std::move(other.output_)),
      error_(std::move(other.error_)) {}

Process::~Process() {
    if (thread_) CloseHandle(thread_);
    if (!process_) return;
    if (running()) {
        TerminateProcess(process_, 0xDEAD);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
}

// No value means the child had not ended within the timeout; it keeps running.
std::optional<std::uint32_t> Process::wait(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
}

void Process::resume() const { ResumeThread(thread_); }

// Waits for the stream to end, not for the process to exit, and gives empty text when streams were
// not captured.
std::string Process::output(std::chrono::milliseconds timeout) const {
    return output_ ? output_->wait(timeout) : std::string();
}

std::string Process::error(std::chrono::milliseconds timeout) const {
    return error_ ? error_->wait(timeout) : std::string();
}

bool Process::running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

// TerminateProcess returns before the process is gone, hence the wait of up to five seconds.
void Process::terminate(std::uint32_t code) const {
    TerminateProcess(process_, code);
    WaitForSingleObject(process_, 5000);
}

std::vector<std::wstring> loadedModules(const Process& process) {
    std::vector<std::wstring> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process.id());
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
        modules.emplace_back(entry.szExePath);
    CloseHandle(snapshot);
    return modules;
}

// On a timeout the child is terminated and the result stays empty, so the forced exit code is
// never taken for the child's own.
std::optional<std::uint32_t> runToEnd(const LaunchOptions& options, std::chrono::milliseconds timeout) {
    auto process = Process::start(options);
    auto code = process.wait(timeout);
    if (!code) process.terminate();
    return code;
}

} // namespace testdriver
