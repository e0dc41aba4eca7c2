#pragma once
// Threads, events and waiting.

#include "platform/handles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using ThreadEntry = std::uint32_t (*)(void* argument);

// A thread started with CreateThread (no security attributes). The handle is
// closed when the object goes.
class Thread {
public:
    // stackSize is the size of the stack's reservation
    // (STACK_SIZE_PARAM_IS_A_RESERVATION, as the JDK's own launcher starts its
    // main thread): nothing beyond the usual first pages is committed up
    // front. 0 means the executable's default. An empty Thread when creation
    // failed; lastError() then holds the code.
    static Thread start(ThreadEntry entry, void* argument, std::size_t stackSize = 0);

    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    [[nodiscard]] std::uint32_t id() const noexcept { return id_; }
    // WaitForSingleObject(INFINITE).
    void join() const;
    // WaitForSingleObject with a time-out: true once the thread has ended,
    // and for an empty Thread or a failed wait, so that no caller waits on a
    // thread that is not there.
    [[nodiscard]] bool waitFor(std::uint32_t milliseconds) const;
    // GetExitCodeThread; nullopt when it cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> exitCode() const;

private:
    UniqueHandle handle_;
    std::uint32_t id_ = 0;
};

// A manual-reset event (CreateEventW). Named events are shared between
// processes.
class Event {
public:
    static Event createManualReset(const std::wstring& name = {});
    // A named manual-reset event that every process of the current user may
    // set and wait for: its DACL grants the user EVENT_MODIFY_STATE and
    // SYNCHRONIZE, whatever the token's default DACL (an elevated token's
    // grants only Administrators and SYSTEM, so that a process of the same
    // user without elevation could not open it). The default DACL when the
    // user cannot be read.
    static Event createManualResetForUser(const std::wstring& name);
    // OpenEventW(EVENT_MODIFY_STATE) of a named event that another thread or
    // process made, for setting it; empty when there is none of that name.
    static Event openForSetting(const std::wstring& name);
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    // Whether CreateEventW found the named event already there.
    [[nodiscard]] bool existedBefore() const noexcept { return existed_; }
    void set() const;
    void reset() const;
    void wait() const;
    // WaitForSingleObject with a time-out: true when the event is set.
    [[nodiscard]] bool waitFor(std::uint32_t milliseconds) const;

private:
    UniqueHandle handle_;
    bool existed_ = false;
};

// A named mutex shared between processes (CreateMutexW, not owned at first).
class Mutex {
public:
    static Mutex createNamed(const std::wstring& name);
    // OpenMutexW(SYNCHRONIZE) of a mutex that another process made; empty
    // when there is none of that name.
    static Mutex openNamed(const std::wstring& name);
    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(handle_); }
    // WaitForSingleObject with a time-out. A mutex whose owner ended without
    // releasing it (WAIT_ABANDONED) is acquired all the same.
    [[nodiscard]] bool acquire(std::uint32_t milliseconds) const;
    void release() const;

private:
    UniqueHandle handle_;
};

[[nodiscard]] std::uint32_t currentThreadId();
// The process a thread belongs to (OpenThread with
// THREAD_QUERY_LIMITED_INFORMATION, GetProcessIdOfThread); nullopt when the
// thread cannot be opened.
[[nodiscard]] std::optional<std::uint32_t> processIdOfThread(std::uint32_t threadId);
void sleepMilliseconds(std::uint32_t milliseconds);
// Sleep(INFINITE): never returns.
[[noreturn]] void sleepForever();

} // namespace platform
