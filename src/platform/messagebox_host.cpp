#include "platform/messagebox.h"
#include "platform/host_text.h"

#include <cstdio>

namespace platform {

// The host has no desktop: a message box is written to standard error, framed
// so that tests can pick it out.
void showErrorBox(WindowHandle, const std::wstring& text) {
    std::fprintf(stderr, "[message box]%s[/message box]\n", host::toUtf8(text).c_str());
    std::fflush(stderr);
}

} // namespace platform
