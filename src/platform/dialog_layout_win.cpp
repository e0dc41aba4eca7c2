/*
 * Keeps a dialog's controls in step with its client area. attach records the starting client size
 * and each control's rectangle, and handleMessage passes each new size to arrange. arrange works
 * from those starting values, not from the controls' present places, so repeated resizing adds no
 * drift. The size grip is stored as one more placement and moves with the rest.
 */
#include "platform/dialog_layout.h"

#include <windows.h>

namespace platform {

namespace {
RECT rectInParent(HWND control, HWND parent) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // Maps both corners from screen coordinates to the parent's client coordinates, in which a
    // child window is positioned.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
} // namespace

void DialogLayout::attach(WindowHandle dialog, std::initializer_list<AnchoredControl> controls) {
    HWND window = static_cast<HWND>(dialog);
    dialog_ = dialog;
    RECT frame{};
    GetWindowRect(window, &frame);
    // The minimum is the whole window, frame included, because ptMinTrackSize is measured that
    // way; the client size is kept apart for the differences in arrange.
    minimumWidth_ = frame.right - frame.left;
    minimumHeight_ = frame.bottom - frame.top;
    RECT client{};
    GetClientRect(window, &client);
    initialClientWidth_ = client.right;
    initialClientHeight_ = client.bottom;

    placements_.clear();
    for (const AnchoredControl& entry : controls) {
        HWND control = GetDlgItem(window, entry.controlId);
        // An id the dialog lacks gets no placement, so arrange meets no null control.
        if (!control) continue;
        const RECT rect = rectInParent(control, window);
        placements_.push_back({control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, entry.anchor});
    }

    const int gripWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int gripHeight = GetSystemMetrics(SM_CYHSCROLL);
    HWND grip = CreateWindowExW(0, L"SCROLLBAR", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                                client.right - gripWidth, client.bottom - gripHeight, gripWidth, gripHeight, window,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    sizeGrip_ = grip;
    if (grip) {
        placements_.push_back({grip, client.right - gripWidth, client.bottom - gripHeight, gripWidth, gripHeight,
                               kAnchorMoveRight | kAnchorMoveDown});
    }
}

bool DialogLayout::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!dialog_) return false;  // WM_GETMINMAXINFO arrives before WM_INITDIALOG
    if (message == WM_GETMINMAXINFO) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = minimumWidth_;
        limits->ptMinTrackSize.y = minimumHeight_;
        return true;
    }
    if (message == WM_SIZE) {
        // A minimized dialog has no useful client size; the controls keep their places until it is
        // restored.
        if (wParam == SIZE_MINIMIZED) return false;
        if (sizeGrip_) ShowWindow(static_cast<HWND>(sizeGrip_), wParam == SIZE_MAXIMIZED ? SW_HIDE : SW_SHOW);
        arrange(LOWORD(lParam), HIWORD(lParam));
        return false;  // the dialog's own handling goes on
    }
    return false;
}

void DialogLayout::arrange(int clientWidth, int clientHeight) const {
    // If the client width goes from 300 to 340, dx is 40: a control at left 200 with
    // kAnchorMoveRight goes to 240, and one 100 wide with kAnchorGrowWidth becomes 140. A smaller
    // client gives negative differences.
    const int dx = clientWidth - initialClientWidth_;
    const int dy = clientHeight - initialClientHeight_;
    // The batch moves the controls together in one update; when none can be begun, each is moved
    // by itself.
    HDWP positions = BeginDeferWindowPos(static_cast<int>(placements_.size()));
    for (const Placement& p : placements_) {
        const int left = p.left + ((p.anchor & kAnchorMoveRight) ? dx : 0);
        const int top = p.top + ((p.anchor & kAnchorMoveDown) ? dy : 0);
        const int width = p.width + ((p.anchor & kAnchorGrowWidth) ? dx : 0);
        const int height = p.height + ((p.anchor & kAnchorGrowHeight) ? dy : 0);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (positions)
            positions = DeferWindowPos(positions, static_cast<HWND>(p.control), nullptr, left, top, width, height, flags);
        else
            SetWindowPos(static_cast<HWND>(p.control), nullptr, left, top, width, height, flags);
    }
    if (positions) EndDeferWindowPos(positions);
    // Group boxes and static texts leave traces of their old place otherwise.
    InvalidateRect(static_cast<HWND>(dialog_), nullptr, TRUE);
}

} // namespace platform
