#include "platform/process.h"

#include <windows.h>

#include <vector>

namespace platform {

std::wstring commandLine() {
    const wchar_t* line = GetCommandLineW();
    return line ? std::wstring(line) : std::wstring();
}

void useSystemDefaultThreadLocale() { SetThreadLocale(GetSystemDefaultLCID()); }

void touchWindowManager() { DefWindowProcW(nullptr, 0, 0, 0); }

std::uint32_t currentProcessId() { return GetCurrentProcessId(); }

double millisecondsSinceProcessCreation() {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // 100-nanosecond ticks; a clock set back meanwhile gives 0.
    return ticks(now) > ticks(created) ? static_cast<double>(ticks(now) - ticks(created)) / 10000.0 : 0;
}

void exitProcess(std::int32_t code) { ExitProcess(static_cast<UINT>(code)); }

ObservedProcess ObservedProcess::open(std::uint32_t processId) {
    ObservedProcess observed;
    observed.process_.reset(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, processId));
    if (!observed.process_) observed.process_.reset(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    return observed;
}

bool ObservedProcess::hasEnded() const {
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
}

void ObservedProcess::waitForEndOrThreadMessage(std::uint32_t milliseconds) const {
    HANDLE process = process_.get();
    if (process && MsgWaitForMultipleObjects(1, &process, FALSE, milliseconds, QS_ALLPOSTMESSAGE) != WAIT_FAILED)
        return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLPOSTMESSAGE);
}

std::optional<std::uint32_t> ObservedProcess::exitCode() const {
    DWORD code = 0;
    if (!process_ || !GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
}

std::optional<std::wstring> processImagePath(std::uint32_t processId) {
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return std::nullopt;
    std::vector<wchar_t> buffer(32768);
    DWORD length = static_cast<DWORD>(buffer.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &length)) return std::nullopt;
    return std::wstring(buffer.data(), length);
}

ChildProcess ChildProcess::start(const std::wstring& application, const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    ChildProcess child;
    if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &info)) {
        child.process_.reset(info.hProcess);
        child.thread_.reset(info.hThread);
    }
    return child;
}

void ChildProcess::waitForExit() const {
    if (process_) WaitForSingleObject(process_.get(), INFINITE);
}

std::optional<std::uint32_t> ChildProcess::exitCode() const {
    DWORD code = 0;
    if (!process_ || !GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
}

void ChildProcess::abandon() noexcept {
    (void)process_.release();
    (void)thread_.release();
}

} // namespace platform
