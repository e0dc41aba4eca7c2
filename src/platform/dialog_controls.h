#pragma once
// Small settings of dialog controls.

#include "platform/handles.h"

namespace platform {

// STM_SETICON with the system's error icon (IDI_ERROR) on an SS_ICON static.
void showSystemErrorIcon(WindowHandle iconControl);
// EM_SETREADONLY on an edit box.
void makeEditReadOnly(WindowHandle edit);
// SetFocus; at WM_INITDIALOG the dialog then answers false.
void focusControl(WindowHandle control);

} // namespace platform
