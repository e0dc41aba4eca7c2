#include "platform/dialog_controls.h"

namespace platform {

// The host has no desktop: no control exists to set.
void showSystemErrorIcon(WindowHandle) {}
void makeEditReadOnly(WindowHandle) {}
void focusControl(WindowHandle) {}

} // namespace platform
