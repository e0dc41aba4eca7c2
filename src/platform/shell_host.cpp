#include "platform/shell.h"

namespace platform {

// The host has no desktop: no folder can be picked and nothing opened.
FolderPick browseForFolder(WindowHandle, const std::wstring&) { return {}; }

ShellOpen openWithShell(const std::wstring&) { return {}; }

} // namespace platform
