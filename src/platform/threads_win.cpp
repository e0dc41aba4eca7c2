/*
 * Implements threads, events and mutexes as thin wrappers over Windows kernel handles, which
 * UniqueHandle members own. Operations on an empty object do nothing or return a fixed answer.
 * Failed creation leaves the object empty, so callers test it before use. A helper builds the
 * access list for events that the user's other processes may open, and a small heap block carries
 * the entry and argument into a new thread.
 */
#include "platform/threads.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform {

namespace {
// Security attributes whose DACL grants the user of this process's token
// the given rights and nobody else anything; null attributes (the token's
// default DACL) when the user cannot be read.
class UserOnlyAccess {
public:
    // ready_ is set only after the last step, so a failure at any point leaves attributes() null.
    explicit UserOnlyAccess(DWORD rights) {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        const UniqueHandle ownedToken(token);
        DWORD size = 0;
        // This call is meant to fail: without a buffer it only reports the size needed.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user_.resize(size);
        if (size == 0 || !GetTokenInformation(token, TokenUser, user_.data(), size, &size)) return;
        const PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
        // ACCESS_ALLOWED_ACE already contains the first DWORD of the SID, so that is subtracted.
        // For a 28-byte SID the list takes 8 + 12 - 4 + 28 = 44 bytes.
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        if (!InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
            !AddAccessAllowedAce(acl, ACL_REVISION, rights, sid) ||
            !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
            return;
        attributes_ = {sizeof attributes_, &descriptor_, FALSE};
        ready_ = true;
    }
    // attributes_ points to descriptor_, which points into acl_; a copy would still point into the
    // original.
    UserOnlyAccess(const UserOnlyAccess&) = delete;
    UserOnlyAccess& operator=(const UserOnlyAccess&) = delete;

    // The pointer is valid only while this object lives, so it must outlast the call that creates
    // the event.
    [[nodiscard]] SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

private:
    std::vector<std::uint8_t> user_;  // TOKEN_USER, which holds the SID
    std::vector<std::uint8_t> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ready_ = false;
};

// Lives on the heap because start() may return before the new thread reads it.
struct ThreadStart {
    ThreadEntry entry;
    void* argument;
};

// Copies the block and frees it before running the entry, so nothing is left over however long the
// thread runs.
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
        // The trampoline will not run, so the block is freed here. The error code is saved first
        // because delete may change it.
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
    // Only a time-out gives false; a failed wait counts as ended.
    return !handle_ || WaitForSingleObject(handle_.get(), milliseconds) != WAIT_TIMEOUT;
}

std::optional<std::uint32_t> Thread::exitCode() const {
    DWORD code = 0;
    // For a thread that is still running, Windows reports 259 (STILL_ACTIVE) as the code.
    if (!handle_ || !GetExitCodeThread(handle_.get(), &code)) return std::nullopt;
    return code;
}

Event Event::createManualReset(const std::wstring& name) {
    Event event;
    event.handle_.reset(CreateEventW(nullptr, TRUE, FALSE, name.empty() ? nullptr : name.c_str()));
    // CreateEventW succeeds for a name already in use and returns the existing event; only the
    // last error tells the two cases apart.
    event.existed_ = event.handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
    return event;
}

Event Event::createManualResetForUser(const std::wstring& name) {
    UserOnlyAccess access(EVENT_MODIFY_STATE | SYNCHRONIZE);
    Event event;
    // If the event already exists, it keeps its own DACL and the one passed here is ignored.
    event.handle_.reset(CreateEventW(access.attributes(), TRUE, FALSE, name.c_str()));
    event.existed_ = event.handle_ && GetLastError() == ERROR_ALREADY_EXISTS;
    return event;
}

Event Event::openForSetting(const std::wstring& name) {
    Event event;
    // The handle carries no SYNCHRONIZE right, so it can set the event but not wait for it.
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
    // Unlike Thread::waitFor, an empty object or a failed wait gives false: the event was not seen
    // set.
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
    // Only the thread that acquired the mutex can release it.
    if (handle_) ReleaseMutex(handle_.get());
}

std::uint32_t currentThreadId() { return GetCurrentThreadId(); }

std::optional<std::uint32_t> processIdOfThread(std::uint32_t threadId) {
    const UniqueHandle thread(OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, threadId));
    if (!thread) return std::nullopt;
    const DWORD processId = GetProcessIdOfThread(thread.get());
    // GetProcessIdOfThread returns 0 on failure.
    if (processId == 0) return std::nullopt;
    return processId;
}
void sleepMilliseconds(std::uint32_t milliseconds) { Sleep(milliseconds); }

void sleepForever() {
    for (;;) Sleep(INFINITE);
}

} // namespace platform
