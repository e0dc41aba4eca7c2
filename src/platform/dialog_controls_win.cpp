#include "platform/dialog_controls.h"

#include <windows.h>

namespace platform {

void showSystemErrorIcon(WindowHandle iconControl) {
    // A shared system icon: it is never destroyed.
    HICON icon = LoadIconW(nullptr, IDI_ERROR);
    SendMessageW(static_cast<HWND>(iconControl), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void makeEditReadOnly(WindowHandle edit) { SendMessageW(static_cast<HWND>(edit), EM_SETREADONLY, TRUE, 0); }

void focusControl(WindowHandle control) { SetFocus(static_cast<HWND>(control)); }

} // namespace platform
