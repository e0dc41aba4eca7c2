#include "platform/threads.h"

#include <windows.h>

namespace platform {

namespace {
struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};

DWORD WINAPI threadTrampoline(LPVOID parameter) {
    const ThreadStart start = *static_cast<ThreadStart*>(parameter);
    delete static_cast<ThreadStart*>(parameter);
    return start.entry(start.argument);
}
} // namespace

Thread Thread::start(ThreadEntry entry, void* argument, std::size_t stackSize) {
    Thread thread;
    auto* start = new ThreadStart{entry, argument};
    DWORD id = 0;
    thread.handle_.reset(
        CreateThread(nullptr, stackSize, threadTrampoline, start, STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
    if (!thread.handle_) {
        const DWORD error = GetLastError();
        delete start;
        SetLastError(error);
        return thread;
    }
    thread.id_ = id;
    return thread;
}

void Thread::join() const {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
}

bool Thread::waitFor(std::uint32_t milliseconds) const {
    return !handle_ || WaitForSingleObject(handle_.get(), milliseconds) != WAIT_TIMEOUT;
}

std::optional<std::uint32_t> Thread::exitCode() const {
    DWORD code = 0;
    if (!handle_ || !GetExitCodeThread(handle_.get(), &code)) return std::nullopt;
    return code;
}

Event Event::createManualReset(const std::wstring& name) {
    Event event;
    event.handle_.reset(CreateEventW(nullptr, TRUE, FALSE, name.empty() ? nullptr : name.c_str()));
    event.existed_ = event.handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
    return event;
}

Event Event::openForSetting(const std::wstring& name) {
    Event event;
    event.handle_.reset(OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
    event.existed_ = static_cast<bool>(event.handle_);
    return event;
}

void Event::set() const {
    if (handle_) SetEvent(handle_.get());
}

void Event::reset() const {
    if (handle_) ResetEvent(handle_.get());
}

void Event::wait() const {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
}

bool Event::waitFor(std::uint32_t milliseconds) const {
    return handle_ && WaitForSingleObject(handle_.get(), milliseconds) == WAIT_OBJECT_0;
}

Mutex Mutex::createNamed(const std::wstring& name) {
    Mutex mutex;
    mutex.handle_.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    return mutex;
}

Mutex Mutex::openNamed(const std::wstring& name) {
    Mutex mutex;
    mutex.handle_.reset(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()));
    return mutex;
}

bool Mutex::acquire(std::uint32_t milliseconds) const {
    if (!handle_) return false;
    const DWORD result = WaitForSingleObject(handle_.get(), milliseconds);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

void Mutex::release() const {
    if (handle_) ReleaseMutex(handle_.get());
}

std::uint32_t currentThreadId() { return GetCurrentThreadId(); }

std::optional<std::uint32_t> processIdOfThread(std::uint32_t threadId) {
    const UniqueHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId));
    if (!thread) return std::nullopt;
    const DWORD processId = GetProcessIdOfThread(thread.get());
    if (processId == 0) return std::nullopt;
    return processId;
}
void sleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void sleepForever() {
    for (;;) Sleep(INFINITE);
}

} // namespace platform
