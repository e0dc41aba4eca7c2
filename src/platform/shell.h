#pragma once
// The shell's folder picker and its "open" verb. Both need shell32 (and the
// picker COM), which are loaded on first use: a launch that shows neither
// never loads them.

#include "platform/handles.h"
#include "platform/system_library.h"

#include <optional>
#include <string>

namespace platform {

struct FolderPick {
    // nullopt when the user cancels, the selection has no file-system path,
    // or the picker cannot be shown.
    std::optional<std::wstring> folder;
    // Set when the picker cannot be shown because a library it needs cannot
    // be loaded.
    std::optional<LoadFailure> failure;
};

// SHBrowseForFolderW owned by the window, without a root folder, with the
// title and BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
// the picked folder's path from SHGetPathFromIDListW (at most MAX_PATH
// characters).
[[nodiscard]] FolderPick browseForFolder(WindowHandle owner, const std::wstring& title);

struct ShellOpen {
    bool opened = false;
    // Set when the shell itself cannot be loaded.
    std::optional<LoadFailure> failure;
};

// ShellExecuteW(no owner, "open", target, no parameters, no directory,
// SW_SHOWNORMAL); opened when it answers above 32.
[[nodiscard]] ShellOpen openWithShell(const std::wstring& target);

} // namespace platform
