/*
 * Backs the platform windows with Win32. Classes are registered with one shared window procedure,
 * and each window is created with its C++ object as the creation parameter. From WM_NCCREATE on,
 * the procedure hands messages to that object's onMessage and gives what it leaves unhandled to
 * DefWindowProcW. A thread receives messages only for its own windows, so the thread that creates
 * a window must also run the message loop, which postQuit can end from another thread.
 */
#include "platform/window.h"
#include "platform/process.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace platform {

namespace {

// Guards registeredClasses, which registerWindowClass fills and releaseWindowFramework empties.
std::mutex registeredClassesLock;
std::vector<std::wstring> registeredClasses;

} // namespace

// Binds each window to its object: the object comes with WM_NCCREATE (the
// first message that carries the creation parameter) and stays in the
// window's user data until WM_NCDESTROY, the last message.
struct WindowProcedure {
    static LRESULT CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Window* object = nullptr;
        if (message == WM_NCCREATE) {
            object = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
            // Set while CreateWindowExW is still running, so that onMessage can use the handle
            // during creation, before create returns.
            object->handle_ = window;
        } else {
            object = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        }
        // Messages that precede WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet and get
        // the default handling.
        if (!object) return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            // With the handle gone, a later show or destroy does nothing instead of using a window
            // that no longer exists.
            object->handle_ = nullptr;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        std::intptr_t result = 0;
        if (object->onMessage(message, wParam, lParam, result)) return result;
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

bool registerWindowClass(const std::wstring& className, std::uint32_t classStyle) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = WindowProcedure::handle;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a brush handle, so that index 0
    // differs from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = className.c_str();
    // A name that is already registered fails here and is not added to the list a second time.
    if (!RegisterClassExW(&windowClass)) return false;
    const std::lock_guard guard(registeredClassesLock);
    registeredClasses.push_back(className);
    return true;
}

WindowHandle Window::create(const std::wstring& className, std::uint32_t style, std::uint32_t extendedStyle,
                            const WindowBounds& bounds) {
    return CreateWindowExW(extendedStyle, className.c_str(), nullptr, style, bounds.x, bounds.y, bounds.width,
                           bounds.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
}

void Window::show() const {
    if (!handle_) return;
    ShowWindow(static_cast<HWND>(handle_), SW_SHOWNORMAL);
    UpdateWindow(static_cast<HWND>(handle_));
}

void Window::destroy() {
    // DestroyWindow works only on the thread that created the window; handle_ becomes null during
    // the call, through WM_NCDESTROY.
    if (handle_) DestroyWindow(static_cast<HWND>(handle_));
}

bool Window::onMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

void runMessageLoop() {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both,
    // where a plain truth test would go on after -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Fails when the thread has no message queue yet, so a caller may have to post again.
bool postQuit(std::uint32_t threadId) { return PostThreadMessageW(threadId, WM_QUIT, 0, 0) != 0; }

ScreenSize primaryScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The classes go once their windows have gone; a class that still has a
// window stays registered until the process ends.
void releaseWindowFramework() {
    const std::lock_guard guard(registeredClassesLock);
    for (const std::wstring& name : registeredClasses) UnregisterClassW(name.c_str(), GetModuleHandleW(nullptr));
    registeredClasses.clear();
}

} // namespace platform
