/*
 * Finds and reads the windows of a process under test from outside, sends them input and copies
 * their pixels from the screen. Searches start from a process id and yield window handles, which
 * the reading, input and capture functions take; no state is kept between calls. Text is read with
 * sent messages, which wait for the window's thread to answer, while button presses, keys and
 * closing are posted and return at once. A test therefore waits for the effect of an input by
 * itself, for instance with Process::wait. Screenshots go from window rectangle to screen copy to
 * pixel array, and from there to a file if wanted.
 */
#include "support/driver/window_driver.h"

#include <fstream>
#include <thread>

namespace testdriver {

std::wstring windowText(HWND window) {
    // WM_GETTEXT works across processes; GetWindowTextW does not for controls.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the reported length, because WM_GETTEXT counts the terminating null
    // in the buffer size but not in its result; the resize below then cuts the null off.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring windowClass(HWND window) {
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    // A failed call returns 0 and so gives an empty name, which matches no class searched for
    // here.
    return std::wstring(name, length > 0 ? length : 0);
}

HWND windowOwner(HWND window) { return GetWindow(window, GW_OWNER); }

RECT windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT clientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT controlRect(HWND dialog, int controlId) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return rect;
    GetWindowRect(control, &rect);
    // A RECT is passed as two points, its top left and bottom right corner. With the dialog's
    // client origin at screen (100, 200), a control at (110, 220)-(185, 243) becomes (10, 20)-(85,
    // 43). A missing control has already returned as an all-zero rectangle.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool isEnabled(HWND window) { return IsWindowEnabled(window) != 0; }

namespace {
// Every top-level window of the process, visible or not.
std::vector<HWND> processWindows(DWORD processId) {
    struct Search {
        DWORD processId;
        std::vector<HWND> found;
    } search{processId, {}};
    // EnumWindows returns only after the last callback, so a pointer to the local search record
    // stays valid throughout. The callback returns TRUE for foreign windows too, since FALSE would
    // end the enumeration.
    EnumWindows(
        [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
} // namespace

std::vector<HWND> allWindows(DWORD processId) {
    std::vector<HWND> found = processWindows(processId);
    // EnumWindows does not list message-only windows, so they are walked separately as children of
    // HWND_MESSAGE. Each call continues after the window found last, and null ends the walk.
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) found.push_back(window);
    }
    return found;
}

std::vector<HWND> topLevelWindows(DWORD processId) {
    std::vector<HWND> visible;
    for (HWND window : processWindows(processId))
        if (IsWindowVisible(window)) visible.push_back(window);
    return visible;
}

std::vector<HWND> windowsOfClass(DWORD processId, const std::wstring& className) {
    std::vector<HWND> found;
    for (HWND window : processWindows(processId))
        if (windowClass(window) == className) found.push_back(window);
    return found;
}

// Polls instead of being notified. The windows are looked at before the deadline is checked, so
// even a zero time-out gives one full search. The wait also ends early, with null, once the
// process has exited. When several windows pass the test, the first in enumeration order is
// returned.
HWND waitForWindow(const Process& process, std::chrono::milliseconds timeout,
                   const std::function<bool(HWND)>& test) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (HWND window : topLevelWindows(process.id()))
            if (!test || test(window)) return window;
        if (std::chrono::steady_clock::now() >= deadline || !process.running()) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

HWND waitForDialog(const Process& process, std::chrono::milliseconds timeout) {
    return waitForWindow(process, timeout, [](HWND window) { return windowClass(window) == L"#32770"; });
}

// Walks the direct children of the box once and sorts them by window class, compared without
// regard to case. Button texts are kept in the order of the walk and exactly as the controls hold
// them, including an ampersand that marks a shortcut key.
MessageBoxContent readMessageBox(HWND box) {
    MessageBoxContent content;
    content.caption = windowText(box);
    content.owner = windowOwner(box);
    // The text is the static control that is not an icon; its id differs
    // between Windows (0xFFFF) and Wine (100), so it is found by kind.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring kind = windowClass(child);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(kind.c_str(), L"Static") == 0) {
            // The type sits in the low bits beside flags such as SS_NOTIFY (0x100), so it is
            // masked before comparing: 0x103 still counts as SS_ICON (3).
            if ((style & SS_TYPEMASK) == SS_ICON) continue;
            const std::wstring text = windowText(child);
            // Among several static controls the longest text wins, and the first one on a tie.
            if (text.size() > content.text.size()) content.text = text;
        } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            content.buttons.push_back(windowText(child));
        }
    }
    return content;
}

bool pressButton(HWND dialog, int controlId) {
    HWND button = GetDlgItem(dialog, controlId);
    // The command goes to the dialog, as a real button's notification would. The result tells only
    // whether the message was queued, not whether the dialog acted on it.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

void pressKey(HWND window, WPARAM virtualKey) {
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
    // The low word is a repeat count of 1; bits 30 and 31 say that the key was down before and is
    // now being released.
    PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}

void closeWindow(HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

Screenshot captureWindow(HWND window) {
    SetForegroundWindow(window);
    // The window is brought to the front and repainted first, because the copy is taken from the
    // screen and would show whatever covers it. The pause gives the new drawing time to appear.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    Sleep(150);
    return captureScreen(windowRect(window));
}

Screenshot captureScreen(const RECT& rect) {
    Screenshot shot;
    shot.width = rect.right - rect.left;
    shot.height = rect.bottom - rect.top;
    if (shot.width <= 0 || shot.height <= 0) return shot;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    // With a negative height the first row in memory is the top one, which is the order
    // Screenshot::at expects. Rows of 32-bit pixels need no padding, so the whole block can be
    // copied in one go.
    info.bmiHeader.biHeight = -shot.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch its drawing; the flush makes sure the copy has reached the bitmap's memory
    // before it is read directly.
    GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    shot.pixels.assign(source, source + static_cast<std::size_t>(shot.width) * shot.height);
    // The top byte carries no colour and its value is not defined, so it is cleared to let pixels
    // be compared as whole numbers.
    for (auto& p : shot.pixels) p &= 0x00FFFFFF;
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

bool saveScreenshot(HWND window, const std::wstring& bmpPath) {
    const Screenshot shot = captureWindow(window);
    if (shot.width <= 0 || shot.height <= 0) return false;
    // Rows are rounded up to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const int rowBytes = (shot.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = shot.width;
    header.biHeight = shot.height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * shot.height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::ofstream out(bmpPath.c_str(), std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    // One buffer serves all rows. Only the first width * 3 bytes are overwritten, so the padding
    // stays zero.
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes), 0);
    // The positive height in the header announces bottom-up rows, so the last row is written
    // first, each pixel as blue, green, red.
    for (int y = shot.height - 1; y >= 0; --y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t p = shot.at(x, y);
            row[static_cast<std::size_t>(x) * 3 + 0] = static_cast<unsigned char>(p & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        }
        out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    return static_cast<bool>(out);
}

} // namespace testdriver
