#pragma once
// Where the settings files are: app.exe reads app.ini beside it; the per-user
// file under APPDATA holds the remembered runtime folder.

#include "core/messages.h"

#include <optional>
#include <string>

// The launcher's own full path. When it cannot be obtained, message 202 with
// 208 and the error code is shown (owned by messageOwner) and nullopt returned.
[[nodiscard]] std::optional<std::wstring> executablePath(const MessageOwner& messageOwner);

// The path up to and including its last "." followed by "ini"; nullopt for a
// path without any ".".
[[nodiscard]] std::optional<std::wstring> settingsFilePathFor(const std::wstring& executable);

// Whether the path's last component (after its last "\\" or "/") holds a ".".
[[nodiscard]] bool fileNameHasDot(const std::wstring& path);

// The launcher's own path and its settings file, for the operations that
// need both; nullopt when either cannot be formed (as the two above say).
struct LauncherFiles {
    std::wstring executable;
    std::wstring settingsFile;
};
[[nodiscard]] std::optional<LauncherFiles> launcherFiles(const MessageOwner& messageOwner);

// settingsFilePathFor(executablePath(messageOwner)).
[[nodiscard]] std::optional<std::wstring> settingsFilePath(const MessageOwner& messageOwner);

// An application's folder under a per-user root (APPDATA, LOCALAPPDATA):
// root\<product name without \?"|><:/*>\<product code>. With createFolders
// the two folders are created on the way.
[[nodiscard]] std::wstring productFolderPath(const std::wstring& root, const std::wstring& productName,
                                             const std::wstring& productCode, bool createFolders);

// The per-user settings file of an executable:
// APPDATA\<product name without \?"|><:/*>\<product code>\<base name>.ini.
// With createFolders the two folders are created on the way. Empty when the
// executable path is empty.
[[nodiscard]] std::wstring perUserSettingsFilePath(const std::wstring& executable, const std::wstring& productName,
                                                   const std::wstring& productCode, bool createFolders);
