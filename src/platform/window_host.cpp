#include "platform/window.h"
#include "platform/process.h"

namespace platform {

// The host has no desktop: classes cannot be registered and windows cannot
// be created, as under Windows without a window station; a thread has no
// message queue, so its message loop ends at once.
namespace {
constexpr ErrorCode kNoWindow = 1400;       // ERROR_INVALID_WINDOW_HANDLE
constexpr ErrorCode kInvalidThread = 1444;    // ERROR_INVALID_THREAD_ID
} // namespace

bool registerWindowClass(const std::wstring&, std::uint32_t) {
    setLastError(kNoWindow);
    return false;
}

WindowHandle Window::create(const std::wstring&, std::uint32_t, std::uint32_t, const WindowBounds&) {
    setLastError(kNoWindow);
    return nullptr;
}

void Window::show() const {}
void Window::destroy() {}
bool Window::onMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

void runMessageLoop() {}

bool postQuit(std::uint32_t) {
    setLastError(kInvalidThread);
    return false;
}

ScreenSize primaryScreenSize() { return {}; }

void releaseWindowFramework() {}

} // namespace platform
