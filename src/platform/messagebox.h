#pragma once
// Message boxes.

#include "platform/handles.h"

#include <string>

namespace platform {

// MessageBoxW(owner, text, null caption, MB_OK | MB_ICONERROR): modal, the
// platform's default caption; waits until the box is closed.
void showErrorBox(WindowHandle owner, const std::wstring& text);

} // namespace platform
