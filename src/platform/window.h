#pragma once
// Top-level windows of our own: a window object with its procedure and its
// message handlers, on a window class that the program registers. The
// object lives on the thread that creates its window; that thread pumps the
// window's messages.

#include "platform/handles.h"

#include <cstdint>
#include <string>

namespace platform {

// Class styles.
constexpr std::uint32_t kClassDoubleClicks = 0x0008;    // CS_DBLCLKS
constexpr std::uint32_t kClassSaveBits = 0x0800;        // CS_SAVEBITS
constexpr std::uint32_t kClassDropShadow = 0x00020000;  // CS_DROPSHADOW

// Window styles.
constexpr std::uint32_t kStylePopup = 0x80000000;        // WS_POPUP
constexpr std::uint32_t kExtendedToolWindow = 0x00000080;  // WS_EX_TOOLWINDOW

// Messages our windows answer.
constexpr unsigned kMessagePaint = 0x000F;            // WM_PAINT
constexpr unsigned kMessageEraseBackground = 0x0014;  // WM_ERASEBKGND

// RegisterClassExW of a class whose windows are Window objects: the system
// arrow cursor, the COLOR_WINDOW + 1 brush, no icons, menu or extra bytes.
// False when the class cannot be registered (lastError() tells why; an
// existing class of that name gives ERROR_CLASS_ALREADY_EXISTS).
[[nodiscard]] bool registerWindowClass(const std::wstring& className, std::uint32_t classStyle);

struct WindowBounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // The window itself must have been destroyed by then, on its own thread.
    virtual ~Window() = default;

    // CreateWindowExW with the class, no title, no parent and no menu; the
    // window's messages reach onMessage from its first WM_NCCREATE on. Null
    // on failure.
    WindowHandle create(const std::wstring& className, std::uint32_t style, std::uint32_t extendedStyle,
                        const WindowBounds& bounds);
    [[nodiscard]] WindowHandle handle() const noexcept { return handle_; }
    // ShowWindow(SW_SHOWNORMAL), then UpdateWindow.
    void show() const;
    // DestroyWindow; nothing without a window.
    void destroy();

protected:
    // A message of this window: true when handled, with its result;
    // otherwise it goes to DefWindowProcW.
    virtual bool onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

private:
    friend struct WindowProcedure;
    WindowHandle handle_ = nullptr;
};

// GetMessageW for every window of the calling thread, TranslateMessage,
// DispatchMessageW, until WM_QUIT (or until GetMessageW fails).
void runMessageLoop();

// PostThreadMessageW(thread, WM_QUIT, 0, 0). False when it could not be
// posted, for example to a thread that has no message queue yet.
bool postQuit(std::uint32_t threadId);

// The primary screen: GetSystemMetrics SM_CXSCREEN and SM_CYSCREEN.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
[[nodiscard]] ScreenSize primaryScreenSize();

} // namespace platform
