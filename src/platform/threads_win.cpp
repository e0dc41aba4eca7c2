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
    return event;
}

void Event::set() const {
    if (handle_) SetEvent(handle_.get());
}

void Event::wait() const {
    if (handle_) WaitForSingleObject(handle_.get(), INFINITE);
}

std::uint32_t currentThreadId() { return GetCurrentThreadId(); }
void sleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void sleepForever() {
    for (;;) Sleep(INFINITE);
}

} // namespace platform
