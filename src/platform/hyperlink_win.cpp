/*
 * Turns an existing static control into a clickable link that shows its own text as an underlined
 * address. Attaching resolves the common controls functions, copies the text and font into the
 * state, then subclasses the control with a pointer to that state. From then on the window
 * procedure paints the text, tracks the mouse and keyboard, and hands the address to the shell on
 * a click, Enter or Space. A successful open marks the link visited, which changes its colour at
 * the next paint. The state must outlive the subclass, so whichever ends first, the control or the
 * link object, removes it.
 */
#include "platform/hyperlink.h"

#include "platform/shell.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

namespace platform {

namespace {

constinit SystemLibrary comctl32{L"comctl32.dll"};

// What the link takes from the common controls, resolved when it is
// attached: all found, or none used.
struct CommonControls {
    // Held as pointers found at run time; attach checks failure() before it makes the first call
    // through them.
    SystemFunction<decltype(SetWindowSubclass)> setSubclass;
    SystemFunction<decltype(RemoveWindowSubclass)> removeSubclass;
    SystemFunction<decltype(DefSubclassProc)> defaultProcedure;
    SystemFunction<decltype(InitCommonControlsEx)> initialise;

    static CommonControls resolve() {
        return {comctl32.function<decltype(SetWindowSubclass)>("SetWindowSubclass"),
                comctl32.function<decltype(RemoveWindowSubclass)>("RemoveWindowSubclass"),
                comctl32.function<decltype(DefSubclassProc)>("DefSubclassProc"),
                comctl32.function<decltype(InitCommonControlsEx)>("InitCommonControlsEx")};
    }
    [[nodiscard]] std::optional<LoadFailure> failure() const {
        return firstFailure(setSubclass, removeSubclass, defaultProcedure, initialise);
    }
};

} // namespace

// Lives on the heap at a fixed address, because the subclass keeps a raw pointer to it as its
// reference data.
struct Hyperlink::State {
    CommonControls controls;
    Hyperlink::FailureReport reportFailure;
    // Null until the subclass is installed and again after WM_NCDESTROY, so a non-null value means
    // there is a subclass to remove.
    HWND control = nullptr;
    HWND tooltip = nullptr;
    HFONT font = nullptr;  // the control's font, underlined
    std::wstring address;
    LinkColours colours;
    // Kept in memory only: each new link starts unvisited.
    bool visited = false;
    // True between a button press on the control and its release, or until the mouse capture is
    // lost.
    bool pressed = false;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data);

    // Where the text is drawn, within the control.
    RECT textBounds() const {
        // DT_CALCRECT draws nothing and only sizes the rectangle to the text, measured with the
        // same font and flags as paint() uses, so the clickable area matches what is seen.
        RECT client{};
        GetClientRect(control, &client);
        RECT text = client;
        if (HDC dc = GetDC(control)) {
            const HGDIOBJ previous = SelectObject(dc, font);
            DrawTextW(dc, address.c_str(), static_cast<int>(address.size()), &text,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
        }
        // Text wider than the control is cut to it: an address 300 pixels wide in a control 200
        // wide gives bounds 200 wide.
        IntersectRect(&text, &text, &client);
        return text;
    }

    bool isOverText(POINT point) const {
        const RECT text = textBounds();
        return PtInRect(&text, point) != 0;
    }

    void open() {
        const ShellOpen opened = openWithShell(address);
        if (opened.failure && reportFailure) reportFailure(*opened.failure);
        // The link counts as visited only when the shell took the address; the invalidation makes
        // the new colour show.
        if (opened.opened) {
            visited = true;
            InvalidateRect(control, nullptr, TRUE);
        }
    }

    void paint() {
        PAINTSTRUCT painting;
        HDC dc = BeginPaint(control, &painting);
        if (!dc) return;
        RECT client{};
        GetClientRect(control, &client);
        // The dialog's own background, as for every static control.
        auto background = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(control)));
        if (!background) background = GetSysColorBrush(COLOR_3DFACE);
        FillRect(dc, &client, background);

        // The device context gets its former font back before EndPaint, so the link's font is not
        // left selected in it.
        const HGDIOBJ previous = SelectObject(dc, font);
        const Colour colour = visited ? colours.visited : colours.link;
        SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
        SetBkMode(dc, TRANSPARENT);
        RECT text = client;
        DrawTextW(dc, address.c_str(), static_cast<int>(address.size()), &text,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        // The focus rectangle hugs the text, not the whole control; the focus messages below
        // invalidate the control so that it appears and goes.
        if (GetFocus() == control) {
            RECT focus = textBounds();
            DrawFocusRect(dc, &focus);
        }
        SelectObject(dc, previous);
        EndPaint(control, &painting);
    }
};

LRESULT CALLBACK Hyperlink::State::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                             DWORD_PTR data) {
    // The pointer that attach() passed to setSubclass.
    auto* state = reinterpret_cast<State*>(data);
    switch (message) {
    case WM_PAINT:
        state->paint();
        return 0;
    case WM_SETCURSOR: {
        // WM_SETCURSOR carries no coordinates, so the position is asked for. TRUE ends the
        // processing; beside the text the default cursor stays.
        POINT point{};
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        if (state->isOverText(point)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_LBUTTONDOWN:
        // With the capture, the release arrives here even when the mouse has left the control by
        // then.
        SetFocus(window);
        SetCapture(window);
        state->pressed = true;
        return 0;
    case WM_LBUTTONUP:
        if (state->pressed) {
            // Cleared before the release of the capture, which itself sends WM_CAPTURECHANGED to
            // this procedure.
            state->pressed = false;
            ReleaseCapture();
            // The coordinates are signed, as a captured mouse can be left of or above the control:
            // a low word of 0xFFFB is -5, not 65531. Releasing there opens nothing.
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (state->isOverText(point)) state->open();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->pressed = false;
        break;
    case WM_GETDLGCODE: {
        // Enter opens the link instead of pressing the default button.
        LRESULT code = state->controls.defaultProcedure.call(window, message, wParam, lParam) &
                       ~static_cast<LRESULT>(DLGC_STATIC);
        // lParam is null when the dialog asks in general and points to a message when it asks
        // about that one. Only Enter is claimed, so Tab and the other keys keep their dialog
        // meaning.
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            // Bit 30 is set when the key was already down, so holding Enter or Space opens the
            // link once and the repeats are swallowed.
            const bool repeated = (lParam & (1 << 30)) != 0;
            if (!repeated) state->open();
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window, nullptr, TRUE);
        break;
    case WM_NCDESTROY:
        // Last message of the control: the subclass goes now, and the nulled handles keep the
        // destructor from touching destroyed windows. The message still travels on to the default
        // procedure below.
        state->controls.removeSubclass.call(window, procedure, id);
        state->control = nullptr;
        state->tooltip = nullptr;  // owned by the dialog, destroyed with it
        break;
    default:
        break;
    }
    return state->controls.defaultProcedure.call(window, message, wParam, lParam);
}

Hyperlink::Hyperlink() : state_(std::make_unique<State>()) {}

// The subclass is removed first, so that no message reaches a state about to be freed; the font
// goes last, when nothing paints with it. The id 0 must be the one attach() used.
Hyperlink::~Hyperlink() {
    if (state_->control) state_->controls.removeSubclass.call(state_->control, State::procedure, 0);
    if (state_->tooltip) DestroyWindow(state_->tooltip);
    if (state_->font) DeleteObject(state_->font);
}

bool Hyperlink::attach(WindowHandle handle, FailureReport reportFailure) {
    HWND control = static_cast<HWND>(handle);
    // One link serves one control at a time; a second attach leaves the first as it is.
    if (!control || state_->control) return false;
    state_->reportFailure = std::move(reportFailure);
    state_->controls = CommonControls::resolve();
    if (const auto failure = state_->controls.failure()) {
        if (state_->reportFailure) state_->reportFailure(*failure);
        return false;
    }

    // One character more for the terminator, then cut to what was copied: for a text of 3
    // characters the buffer holds 4 and shrinks to 3.
    std::wstring address(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    address.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(control, address.data(),
                                                                        static_cast<int>(address.size())))));
    auto base = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The control's font is only read; the underlined copy is a new object, which the state owns
    // and the destructor deletes.
    LOGFONTW description{};
    GetObjectW(base, sizeof description, &description);
    description.lfUnderline = TRUE;
    HFONT font = CreateFontIndirectW(&description);
    if (!font) return false;

    // All that the procedure reads is in place before the subclass is installed, since messages
    // may arrive from then on.
    state_->address = std::move(address);
    state_->colours = userLinkColours();
    state_->font = font;
    if (!state_->controls.setSubclass.call(control, State::procedure, 0, reinterpret_cast<DWORD_PTR>(state_.get()))) return false;
    // Set only after success, as the destructor takes it for a sign that there is a subclass to
    // remove.
    state_->control = control;
    // Mouse clicks reach the control only with SS_NOTIFY.
    SetWindowLongPtrW(control, GWL_STYLE, GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);

    // Registers the tooltip's window class, which must exist before the window is created. The
    // tooltip is an extra: without it the link still works and attach() succeeds.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
    state_->controls.initialise.call(&classes);
    HWND dialog = GetParent(control);
    state_->tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    if (state_->tooltip) {
        TTTOOLINFOW tool{};
        // The size without the structure's last field, which older versions of the common controls
        // do not accept.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // uId is a window handle, not a number, and the tooltip subclasses that window itself to
        // see its mouse messages.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = state_->address.data();
        SendMessageW(state_->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Replaces what the static control had drawn by itself.
    InvalidateRect(control, nullptr, TRUE);
    return true;
}

bool Hyperlink::visited() const noexcept { return state_->visited; }

} // namespace platform
