/*
 * Ties a modal dialog window to a Dialog object. runModal hands the object to DialogBoxParamW, and
 * the procedure stores it in DWLP_USER at WM_INITDIALOG. Later messages fetch it from there and go
 * to onCommand or onMessage. window_ is set before onInitDialog runs, so the item helpers already
 * work there.
 */
#include "platform/dialog.h"
#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace platform {

struct DialogProcedure {
    static INT_PTR CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        Dialog* dialog = nullptr;
        if (message == WM_INITDIALOG) {
            dialog = reinterpret_cast<Dialog*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            dialog->window_ = window;
            return dialog->onInitDialog() ? TRUE : FALSE;
        }
        dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
        // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when DWLP_USER is still zero;
        // they are left to the dialog manager.
        if (!dialog) return FALSE;
        if (message == WM_COMMAND) {
            dialog->onCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        std::intptr_t result = 0;
        if (!dialog->onMessage(message, wParam, lParam, result)) return FALSE;
        // Messages that return a value other than TRUE/FALSE go through DWLP_MSGRESULT.
        switch (message) {
        // For the WM_CTLCOLOR messages the dialog manager takes the brush from the procedure's own
        // return value, not from DWLP_MSGRESULT.
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_SETCURSOR:
            return static_cast<INT_PTR>(result);
        default:
            SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
            return TRUE;
        }
    }
};

std::intptr_t Dialog::runModal(int templateId, WindowHandle owner) {
    // Blocks until the dialog ends, so the object stays alive while the window points to it.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), static_cast<HWND>(owner),
                           DialogProcedure::handle, reinterpret_cast<LPARAM>(this));
}

void Dialog::onCommand(int controlId, int) {
    if (controlId == IDOK || controlId == IDCANCEL) endDialog(controlId);
}

bool Dialog::onMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }

WindowHandle Dialog::item(int controlId) const { return GetDlgItem(static_cast<HWND>(window_), controlId); }

void Dialog::setItemText(int controlId, const std::wstring& text) const {
    SetDlgItemTextW(static_cast<HWND>(window_), controlId, text.c_str());
}

std::wstring Dialog::itemText(int controlId) const {
    HWND control = GetDlgItem(static_cast<HWND>(window_), controlId);
    if (!control) return {};
    // The reported length can be larger than the text, so the string takes the count
    // GetWindowTextW returns; the extra element is for the terminating null.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1);
    const int length = GetWindowTextW(control, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), static_cast<std::size_t>(std::max(length, 0)));
}

void Dialog::enableItem(int controlId, bool enabled) const {
    EnableWindow(GetDlgItem(static_cast<HWND>(window_), controlId), enabled ? TRUE : FALSE);
}

void Dialog::setItemErrorIcon(int controlId) const {
    SendDlgItemMessageW(static_cast<HWND>(window_), controlId, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
}

void Dialog::endDialog(std::intptr_t result) const { EndDialog(static_cast<HWND>(window_), result); }

void Dialog::centre() const {
    HWND window = static_cast<HWND>(window_);
    RECT dialog{};
    GetWindowRect(window, &dialog);
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;

    HWND owner = GetWindow(window, GW_OWNER);
    const bool useOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(useOwner ? owner : window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT area = work;
    // Only the area to centre in becomes the owner's; the limits below still come from the work
    // area.
    if (useOwner) GetWindowRect(owner, &area);

    // For an owner from 100 to 900 and a dialog 300 wide, left is 100 + (800 - 300) / 2 = 350.
    LONG left = area.left + (area.right - area.left - width) / 2;
    LONG top = area.top + (area.bottom - area.top - height) / 2;
    // The outer max wins when the dialog is larger than the work area: 1200 wide in 0 to 1000, the
    // inner min gives at most -200 and the result is 0, so the left and top edges stay visible.
    left = std::max(work.left, std::min(left, work.right - width));
    top = std::max(work.top, std::min(top, work.bottom - height));
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowHandle activeWindow() { return GetActiveWindow(); }

} // namespace platform
