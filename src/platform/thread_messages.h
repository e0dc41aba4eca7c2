#pragma once
// Registered window messages and the message queues of threads.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct ThreadMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// RegisterWindowMessageW: the same id for the same name in every process of
// the session; 0 on failure.
[[nodiscard]] std::uint32_t registerWindowMessage(const std::wstring& name);

// Gives the calling thread its message queue now (PeekMessageW without
// removing), so that messages posted to it from here on are kept.
void ensureMessageQueue();

// Lets processes of a lower integrity level post this message to an
// elevated process, which the system otherwise keeps from it
// (ChangeWindowMessageFilter). Nothing for a process without elevation.
void acceptMessageFromLowerIntegrity(std::uint32_t message);

// PostThreadMessageW. False when the thread does not exist or has no queue.
[[nodiscard]] bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam);
// PostThreadMessageW with WM_QUIT.
[[nodiscard]] bool postQuitMessage(std::uint32_t threadId);

// PeekMessageW for any message of the calling thread, removing it; nullopt
// when the queue is empty.
[[nodiscard]] std::optional<ThreadMessage> takeThreadMessage();

// GetMessageW for any message of the calling thread: waits for the next one;
// nullopt for WM_QUIT or when the call fails.
[[nodiscard]] std::optional<ThreadMessage> waitForThreadMessage();

} // namespace platform
