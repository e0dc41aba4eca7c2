#pragma once
// The test driver's window side: find the top-level windows of a process,
// read a message box, press buttons, read control geometry and save
// screenshots.

#include "support/driver/process_driver.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testdriver {

[[nodiscard]] std::wstring windowText(HWND window);
[[nodiscard]] std::wstring windowClass(HWND window);
// GetWindow(GW_OWNER): null for a window without owner.
[[nodiscard]] HWND windowOwner(HWND window);
[[nodiscard]] RECT windowRect(HWND window);
[[nodiscard]] RECT clientRect(HWND window);
// A child control's rectangle in its dialog's client coordinates.
[[nodiscard]] RECT controlRect(HWND dialog, int controlId);
[[nodiscard]] bool isEnabled(HWND window);

// Every window of the process that the system lists: its top-level windows,
// visible or not, and its message-only windows.
[[nodiscard]] std::vector<HWND> allWindows(DWORD processId);
// Visible top-level windows that belong to the process.
[[nodiscard]] std::vector<HWND> topLevelWindows(DWORD processId);
// Its top-level windows of this class, visible or not.
[[nodiscard]] std::vector<HWND> windowsOfClass(DWORD processId, const std::wstring& className);

// Waits until a visible top-level window of the process satisfies the test
// (any window when none is given); null on time-out.
HWND waitForWindow(const Process& process, std::chrono::milliseconds timeout,
                   const std::function<bool(HWND)>& test = {});
// A dialog-class window (#32770) of the process.
HWND waitForDialog(const Process& process, std::chrono::milliseconds timeout);

struct MessageBoxContent {
    std::wstring caption;
    std::wstring text;
    HWND owner = nullptr;
    std::vector<std::wstring> buttons;
};
// The caption, message text, owner and button texts of a message box.
[[nodiscard]] MessageBoxContent readMessageBox(HWND box);

// Clicks the button with this control id (IDOK, IDCANCEL, ...) of a dialog
// without waiting for the dialog to react.
bool pressButton(HWND dialog, int controlId);
// Posts a key press and release to a window (VK_ESCAPE, VK_RETURN, ...).
void pressKey(HWND window, WPARAM virtualKey);
// Closes a window through its close box (WM_SYSCOMMAND SC_CLOSE).
void closeWindow(HWND window);

// Saves what the screen shows of the window as a 24-bit BMP file.
bool saveScreenshot(HWND window, const std::wstring& bmpPath);

// Pixels of a window as the screen shows them, 0x00RRGGBB, row by row.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
[[nodiscard]] Screenshot captureWindow(HWND window);
// What the screen shows in a rectangle of screen coordinates, which must lie
// on the screen (Wine copies nothing at all for a rectangle that reaches
// past its edges).
[[nodiscard]] Screenshot captureScreen(const RECT& rect);

} // namespace testdriver
