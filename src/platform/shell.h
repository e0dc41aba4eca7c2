#pragma once
// The shell's folder picker and its "open" verb.

#include "platform/handles.h"

#include <optional>
#include <string>

namespace platform {

// SHBrowseForFolderW owned by the window, without a root folder, with the
// title and BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
// the picked folder's path from SHGetPathFromIDListW (at most MAX_PATH
// characters). nullopt when the user cancels or the selection has no
// file-system path.
[[nodiscard]] std::optional<std::wstring> browseForFolder(WindowHandle owner, const std::wstring& title);

// ShellExecuteW(no owner, "open", target, no parameters, no directory,
// SW_SHOWNORMAL); true when it answers above 32.
[[nodiscard]] bool openWithShell(const std::wstring& target);

} // namespace platform
