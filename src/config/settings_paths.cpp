/*
 * Works out where the settings files are from the path of the running module. launcherFiles and
 * settingsFilePath get that path from executablePath and pass it to settingsFilePathFor; nothing
 * is cached, so each call asks the platform again. The per-user functions take the executable's
 * path from their caller instead, and touch the disk only when told to create folders.
 */
#include "config/settings_paths.h"

#include "core/messages.h"
#include "platform/environment.h"
#include "platform/files.h"

#include <string_view>

std::optional<std::wstring> executablePath(const MessageOwner& messageOwner) {
    auto path = platform::moduleFilePath();
    if (!path) {
        // The error code is read before anything else, because loading the message text could
        // overwrite it.
        const auto error = static_cast<std::int32_t>(platform::lastError());
        showErrorMessage(messageOwner, MessageId::WindowsException, loadMessage(MessageId::ModulePathFailed), error);
    }
    return path;
}

std::optional<std::wstring> settingsFilePathFor(const std::wstring& executable) {
    const auto dot = executable.rfind(L'.');
    if (dot == std::wstring::npos) return std::nullopt;
    // The dot itself is kept: in app.exe it is at 3, so four characters stay and the result is
    // app.ini.
    return executable.substr(0, dot + 1) + L"ini";
}

bool fileNameHasDot(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    // Starting behind the last separator keeps folder names out: for C:\v1.2\app the search begins
    // at 8 and finds nothing.
    return path.find(L'.', separator == std::wstring::npos ? 0 : separator + 1) != std::wstring::npos;
}

std::optional<LauncherFiles> launcherFiles(const MessageOwner& messageOwner) {
    auto executable = executablePath(messageOwner);
    if (!executable) return std::nullopt;
    auto settingsFile = settingsFilePathFor(*executable);
    // Unlike a missing module path, a path without a dot ends here with no message shown.
    if (!settingsFile) return std::nullopt;
    return LauncherFiles{std::move(*executable), std::move(*settingsFile)};
}

std::optional<std::wstring> settingsFilePath(const MessageOwner& messageOwner) {
    const auto path = executablePath(messageOwner);
    if (!path) return std::nullopt;
    return settingsFilePathFor(*path);
}

namespace {

// The per-user file is named like the settings file: the executable's name
// without its extension, then ".ini".
std::wstring perUserBaseName(const std::wstring& executable) {
    const auto separator = executable.find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? executable : executable.substr(separator + 1);
    const auto dot = name.rfind(L'.');
    // Only the last extension goes, so a.b.exe gives a.b.ini; a name without a dot is kept whole.
    if (dot != std::wstring::npos) name.resize(dot);
    return name + L".ini";
}

// The product name as a folder name: the characters a file name cannot hold
// are dropped.
std::wstring productFolderName(const std::wstring& productName) {
    std::wstring folder;
    for (wchar_t c : productName)
        if (std::wstring_view(L"\\?\"|><:/*").find(c) == std::wstring_view::npos) folder += c;
    return folder;
}

} // namespace

std::wstring productFolderPath(const std::wstring& root, const std::wstring& productName,
                              const std::wstring& productCode, bool createFolders) {
    std::wstring path = root + L"\\" + productFolderName(productName);
    // The parent comes before the folder inside it. Both results are dropped, so the path is
    // returned even when creation fails.
    if (createFolders) (void)platform::createDirectory(path);
    path += L"\\" + productCode;
    if (createFolders) (void)platform::createDirectory(path);
    return path;
}

std::wstring perUserSettingsFilePath(const std::wstring& executable, const std::wstring& productName,
                                     const std::wstring& productCode, bool createFolders) {
    if (executable.empty()) return {};
    const std::wstring appData = platform::environmentVariable(L"APPDATA").value_or(L"");
    return productFolderPath(appData, productName, productCode, createFolders) + L"\\" + perUserBaseName(executable);
}
