/*
 * Wraps Win32 process calls: facts about this process, observing another by id, and starting
 * children. Failures come back as empty handles, nullopt, false or 0, and the query and wait
 * methods check for an empty handle before using it. To start a child with this process's streams,
 * start builds a HandedStreams, lets it fill the start-up record, and keeps it alive across
 * CreateProcessW, because the record points into it.
 */
#include "platform/process.h"

#include <windows.h>

#include <cstdint>
#include <optional>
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
    // Joins the two 32-bit halves so that times can be compared and subtracted; a difference of
    // 25,000 ticks gives 2.5 ms.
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
    // A process may grant the query right but refuse SYNCHRONIZE. The second try still makes
    // exitCode usable, though waits on such a handle fail and hasEnded then stays false.
    if (!observed.process_) observed.process_.reset(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    return observed;
}

bool ObservedProcess::hasEnded() const {
    // A zero timeout polls without blocking; a failed wait differs from WAIT_OBJECT_0 and so also
    // reads as false.
    return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
}

void ObservedProcess::waitForEndOrThreadMessage(std::uint32_t milliseconds) const {
    HANDLE process = process_.get();
    // The end of the process, a posted message and the timeout all return here. Only an empty
    // handle or a failed wait goes on to the wait without handles, so the full timeout is not
    // spent twice.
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
    // In: the buffer's capacity in characters. Out: the path's length without the terminator,
    // which is why the text is built from it directly.
    DWORD length = static_cast<DWORD>(buffer.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &length)) return std::nullopt;
    return std::wstring(buffer.data(), length);
}

namespace {

// Inheritable copies of this process's standard handles and the attribute
// list that limits a child's inheritance to them.
class HandedStreams {
public:
    // Each stream is handled on its own: one that is missing or cannot be duplicated leaves its
    // slot null, and the others are still handed over.
    HandedStreams() {
        const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            HANDLE own = GetStdHandle(which[i]);
            if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
            // A console handle of Windows 7 and earlier (its two low bits
            // set) is no kernel handle: it is handed as it is, and may not
            // be listed.
            if ((reinterpret_cast<std::uintptr_t>(own) & 3) == 3) {
                handles_[i] = own;
                continue;
            }
            HANDLE copy = nullptr;
            const HANDLE self = GetCurrentProcess();
            // TRUE makes the copy inheritable while the original keeps its own inheritance
            // setting.
            if (!DuplicateHandle(self, own, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) continue;
            copies_[i].reset(copy);
            handles_[i] = copy;
            listed_.push_back(copy);
        }
        if (listed_.empty()) return;
        SIZE_T size = 0;
        // This call is expected to fail; it only reports the bytes needed for a list with one
        // attribute.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        // Without the list (before Vista) the child inherits every
        // inheritable handle, as any child started with inheritance does.
        if (!InitializeProcThreadAttributeList(list(), 1, 0, &size)) return;
        // The attribute list keeps a pointer to listed_'s storage, not a copy, so listed_ must not
        // change or go away while the list is in use.
        if (!UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, listed_.data(),
                                       listed_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            // The list is initialised by now and must be deleted here, since limited_ is still
            // false and the destructor will skip it.
            DeleteProcThreadAttributeList(list());
            return;
        }
        limited_ = true;
    }
    ~HandedStreams() {
        if (limited_) DeleteProcThreadAttributeList(list());
    }
    // A copied list would still point at the other object's listed_, and both destructors would
    // delete a list.
    HandedStreams(const HandedStreams&) = delete;
    HandedStreams& operator=(const HandedStreams&) = delete;

    // Fills the start-up record, the list with it when there is one; false
    // when this process has no standard handle to hand.
    bool describe(STARTUPINFOEXW& startup) const {
        // Returning before anything is written leaves the record plain, and start then uses the
        // result as its inherit flag: no inheritance.
        if (!handles_[0] && !handles_[1] && !handles_[2]) return false;
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = handles_[0];
        startup.StartupInfo.hStdOutput = handles_[1];
        startup.StartupInfo.hStdError = handles_[2];
        if (limited_) {
            // The larger size, the list pointer and EXTENDED_STARTUPINFO_PRESENT belong together;
            // start derives the flag from the pointer set here.
            startup.StartupInfo.cb = sizeof startup;
            startup.lpAttributeList = list();
        }
        return true;
    }

private:
    [[nodiscard]] LPPROC_THREAD_ATTRIBUTE_LIST list() const {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(const_cast<char*>(attributes_.data()));
    }

    // Input, output, error, in that order. These are borrowed: either a duplicate owned by copies_
    // or this process's own console handle, which must not be closed here.
    HANDLE handles_[3] = {nullptr, nullptr, nullptr};
    UniqueHandle copies_[3];
    std::vector<HANDLE> listed_;
    std::vector<char> attributes_;  // the PROC_THREAD_ATTRIBUTE_LIST
    bool limited_ = false;          // the list is made and names the copies
};

} // namespace

ChildProcess ChildProcess::start(const std::wstring& application, const std::wstring& commandLine,
                                 ChildStreams streams) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    // Declared outside the condition so that the copies and the list last until CreateProcessW has
    // returned; they are released when start returns.
    std::optional<HandedStreams> handed;
    BOOL inherits = FALSE;
    if (streams == ChildStreams::Ours) inherits = handed.emplace().describe(startup);
    const DWORD flags = startup.lpAttributeList ? EXTENDED_STARTUPINFO_PRESENT : 0;
    ChildProcess child;
    if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, inherits, flags, nullptr, nullptr,
                       &startup.StartupInfo, &info)) {
        // Both handles from CreateProcessW belong to the caller, so the child takes them over; on
        // failure it stays empty and started() is false.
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
