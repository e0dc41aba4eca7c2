/*
 * Shows the text in a blocking MessageBoxW call, whose result is dropped.
 */
#include "platform/messagebox.h"

#include <windows.h>

namespace platform {

void showErrorBox(WindowHandle owner, const std::wstring& text) {
    MessageBoxW(static_cast<HWND>(owner), text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

} // namespace platform
