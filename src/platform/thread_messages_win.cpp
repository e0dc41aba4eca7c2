/*
 * Wraps the Windows calls for thread message queues and passes messages on as plain structs
 * without their window handle. A thread that is to be posted to should make its queue first,
 * because posting to a thread without one fails.
 */
#include "platform/thread_messages.h"

#include "platform/handles.h"

#include <windows.h>

namespace platform {

std::uint32_t registerWindowMessage(const std::wstring& name) { return RegisterWindowMessageW(name.c_str()); }

void ensureMessageQueue() {
    MSG message;
    // Any peek creates the queue. PM_NOREMOVE leaves waiting messages in place.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

void acceptMessageFromLowerIntegrity(std::uint32_t message) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    const UniqueHandle ownedToken(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                          elevation.TokenIsElevated != 0;
    // The filter applies to the whole process.
    if (elevated) ChangeWindowMessageFilter(message, MSGFLT_ADD);
}

bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostThreadMessageW(threadId, message, wParam, lParam) != 0;
}

bool postQuitMessage(std::uint32_t threadId) { return PostThreadMessageW(threadId, WM_QUIT, 0, 0) != 0; }

// WM_QUIT comes back here as an ordinary message, unlike in waitForThreadMessage.
std::optional<ThreadMessage> takeThreadMessage() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
    return ThreadMessage{message.message, message.wParam, message.lParam};
}

std::optional<ThreadMessage> waitForThreadMessage() {
    MSG message;
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns -1 on failure, which a plain truth test would take for a message.
    if (result == 0 || result == -1) return std::nullopt;
    return ThreadMessage{message.message, message.wParam, message.lParam};
}

} // namespace platform
