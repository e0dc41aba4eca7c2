#include "platform/shell.h"

namespace platform {

// The host has no desktop: no folder can be picked and nothing opened.
std::optional<std::wstring> browseForFolder(WindowHandle, const std::wstring&) { return std::nullopt; }

bool openWithShell(const std::wstring&) { return false; }

} // namespace platform
