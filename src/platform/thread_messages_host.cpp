// Host build: there are no registered messages, and registering fails. Thread
// message queues are kept within the process, so that code which posts to a
// thread of its own process (a dispatch thread answering the thread that
// asked) can be run against a real VM on the host.
#include "platform/thread_messages.h"

#include "platform/handles.h"
#include "platform/threads.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

namespace {
constexpr std::uint32_t kQuit = 0x0012;           // WM_QUIT
constexpr ErrorCode kNotSupported = 50;           // ERROR_NOT_SUPPORTED
constexpr ErrorCode kInvalidThreadId = 1444;      // ERROR_INVALID_THREAD_ID

struct Queues {
    std::mutex mutex;
    std::condition_variable arrived;
    std::map<std::uint32_t, std::deque<ThreadMessage>> byThread;
};

Queues& queues() {
    static Queues instance;
    return instance;
}
} // namespace

std::uint32_t registerWindowMessage(const std::wstring&) {
    setLastError(kNotSupported);
    return 0;
}

void ensureMessageQueue() {
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    all.byThread[currentThreadId()];
}

// The host has no integrity levels.
void acceptMessageFromLowerIntegrity(std::uint32_t) {}

bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    const auto queue = all.byThread.find(threadId);
    if (queue == all.byThread.end()) {
        setLastError(kInvalidThreadId);
        return false;
    }
    queue->second.push_back({message, wParam, lParam});
    all.arrived.notify_all();
    return true;
}

bool postQuitMessage(std::uint32_t threadId) { return postThreadMessage(threadId, kQuit, 0, 0); }

std::optional<ThreadMessage> takeThreadMessage() {
    Queues& all = queues();
    std::lock_guard lock(all.mutex);
    auto& queue = all.byThread[currentThreadId()];
    if (queue.empty()) return std::nullopt;
    const ThreadMessage message = queue.front();
    queue.pop_front();
    return message;
}

std::optional<ThreadMessage> waitForThreadMessage() {
    Queues& all = queues();
    std::unique_lock lock(all.mutex);
    auto& queue = all.byThread[currentThreadId()];
    all.arrived.wait(lock, [&queue] { return !queue.empty(); });
    const ThreadMessage message = queue.front();
    queue.pop_front();
    if (message.message == kQuit) return std::nullopt;
    return message;
}

} // namespace platform
