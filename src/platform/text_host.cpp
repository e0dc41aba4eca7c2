#include "platform/text.h"
#include "platform/host_text.h"

namespace platform {

// The host's 8-bit code page is UTF-8.
std::string toThreadAnsi(const std::wstring& text) { return host::toUtf8(text); }
std::wstring fromThreadAnsi(std::string_view text) { return host::fromUtf8(std::string(text)); }

bool isThreadAnsiText(const std::wstring&) { return true; }

} // namespace platform
