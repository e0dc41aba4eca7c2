/*
 * Implements threads and events on pthreads and condition variables, behind the same handles that
 * the Windows build uses. Each handle owns a heap object holding the state and a mutex that guards
 * it. A thread's exit code reaches that object only when join or waitFor collects the thread.
 * Events live within the process, and named mutexes cannot be made or opened.
 */
#include "platform/threads.h"
#include "platform/host_handle.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

namespace platform {

namespace {
constexpr ErrorCode kFileNotFound = 2;   // ERROR_FILE_NOT_FOUND
constexpr ErrorCode kNotSupported = 50;  // ERROR_NOT_SUPPORTED

// The mutex guards joined and code, which join, waitFor and exitCode share. The entry and its
// argument are set before the thread starts.
struct HostThread final : host::HandleObject {
    pthread_t thread{};
    bool joined = false;
    std::uint32_t code = 0;
    ThreadEntry entry = nullptr;
    void* argument = nullptr;
    std::mutex mutex;
    ~HostThread() override {
        // A pthread has to be either joined or detached for its resources to be freed, so one that
        // nobody joined is detached here.
        if (!joined) pthread_detach(thread);
    }
};

// The exit code travels as the pthread's pointer result, and join and waitFor turn it back into a
// number.
void* hostThreadMain(void* parameter) {
    auto* self = static_cast<HostThread*>(parameter);
    const std::uint32_t code = self->entry(self->argument);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(code));
}

// A manual-reset event: the flag stays set after a waiter returns, until reset clears it.
struct HostEvent final : host::HandleObject {
    std::mutex mutex;
    std::condition_variable signalled;
    bool set = false;
};
} // namespace

Thread Thread::start(ThreadEntry entry, void* argument, std::size_t stackSize) {
    Thread thread;
    auto* object = new HostThread;
    object->entry = entry;
    object->argument = argument;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0) pthread_attr_setstacksize(&attributes, stackSize);
    const int result = pthread_create(&object->thread, &attributes, hostThreadMain, object);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // No thread was created, so the destructor must not detach one.
        object->joined = true;
        delete object;
        setLastError(8);  // ERROR_NOT_ENOUGH_MEMORY
        return thread;
    }
    thread.handle_.reset(object);
    thread.id_ = 1;
    return thread;
}

void Thread::join() const {
    auto* object = static_cast<HostThread*>(handle_.get());
    if (!object) return;
    // Joining a pthread twice is undefined. A second caller waits at this lock, then finds joined
    // set and returns.
    std::lock_guard lock(object->mutex);
    if (object->joined) return;
    void* result = nullptr;
    pthread_join(object->thread, &result);
    object->code = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(result));
    object->joined = true;
}

bool Thread::waitFor(std::uint32_t milliseconds) const {
    auto* object = static_cast<HostThread*>(handle_.get());
    if (!object) return true;
    std::lock_guard lock(object->mutex);
    if (object->joined) return true;
    timespec deadline{};
    // pthread_timedjoin_np takes an absolute real-time deadline, not a duration. The sum is
    // carried into seconds, as tv_nsec must stay below one billion: 900,000,000 ns plus 250 ms
    // gives 1,150,000,000, which is one more second and 150,000,000 ns.
    clock_gettime(CLOCK_REALTIME, &deadline);
    const long long nanoseconds = deadline.tv_nsec + static_cast<long long>(milliseconds) * 1000000;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    void* result = nullptr;
    // Only a time-out counts as still running; any other result marks the thread as joined.
    if (pthread_timedjoin_np(object->thread, &result, &deadline) == ETIMEDOUT) return false;
    object->code = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(result));
    object->joined = true;
    return true;
}

std::optional<std::uint32_t> Thread::exitCode() const {
    auto* object = static_cast<HostThread*>(handle_.get());
    if (!object) return std::nullopt;
    std::lock_guard lock(object->mutex);
    // This is also the answer for a thread that has ended but has not yet been collected by join
    // or waitFor.
    if (!object->joined) return 259;  // STILL_ACTIVE
    return object->code;
}

// The name is ignored: each call makes a new, unset event, and existedBefore() stays false.
Event Event::createManualReset(const std::wstring&) {
    Event event;
    event.handle_.reset(new HostEvent);
    return event;
}

void Event::set() const {
    auto* object = static_cast<HostEvent*>(handle_.get());
    if (!object) return;
    std::lock_guard lock(object->mutex);
    object->set = true;
    // Every waiter is woken, since a manual-reset event releases them all.
    object->signalled.notify_all();
}

void Event::reset() const {
    auto* object = static_cast<HostEvent*>(handle_.get());
    if (!object) return;
    std::lock_guard lock(object->mutex);
    object->set = false;
}

void Event::wait() const {
    auto* object = static_cast<HostEvent*>(handle_.get());
    if (!object) return;
    std::unique_lock lock(object->mutex);
    // The predicate covers both an event set before the wait and a spurious wake-up.
    object->signalled.wait(lock, [object] { return object->set; });
}

bool Event::waitFor(std::uint32_t milliseconds) const {
    auto* object = static_cast<HostEvent*>(handle_.get());
    if (!object) return false;
    std::unique_lock lock(object->mutex);
    // Returns the flag's state at the end of the wait, so an event that is already set gives true
    // even with a time-out of 0.
    return object->signalled.wait_for(lock, std::chrono::milliseconds(milliseconds), [object] { return object->set; });
}

// The host's events are not shared between processes: there is no access
// to grant.
Event Event::createManualResetForUser(const std::wstring& name) { return createManualReset(name); }

// Named objects shared between processes are not made on the host: opening
// one finds none, and creating a named mutex fails.
Event Event::openForSetting(const std::wstring&) {
    setLastError(kFileNotFound);
    return {};
}

Mutex Mutex::createNamed(const std::wstring&) {
    setLastError(kNotSupported);
    return {};
}

Mutex Mutex::openNamed(const std::wstring&) {
    setLastError(kFileNotFound);
    return {};
}

bool Mutex::acquire(std::uint32_t) const { return false; }
void Mutex::release() const {}

// The kernel's thread id, the same number that names the /proc entry read by processIdOfThread.
std::uint32_t currentThreadId() { return static_cast<std::uint32_t>(syscall(SYS_gettid)); }

std::optional<std::uint32_t> processIdOfThread(std::uint32_t threadId) {
    // Every thread has /proc/<tid>/status, whose Tgid is its process.
    std::ifstream status("/proc/" + std::to_string(threadId) + "/status");
    // For "Tgid:\t1234", substr(5) leaves the tab and the digits; stoul skips the tab and gives
    // 1234. A thread that does not exist has no file, so the loop reads nothing.
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Tgid:", 0) == 0) return static_cast<std::uint32_t>(std::stoul(line.substr(5)));
    return std::nullopt;
}

void sleepMilliseconds(std::uint32_t milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

void sleepForever() {
    // pause returns after a signal handler has run, hence the loop.
    for (;;) pause();
}

} // namespace platform
