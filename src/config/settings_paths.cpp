#include "config/settings_paths.h"

#include "core/messages.h"
#include "platform/files.h"

std::optional<std::wstring> executablePath(platform::WindowHandle messageOwner) {
    auto path = platform::moduleFilePath();
    if (!path) {
        const auto error = static_cast<std::int32_t>(platform::lastError());
        showErrorMessage(messageOwner, MessageId::WindowsException, loadMessage(MessageId::ModulePathFailed), error);
    }
    return path;
}

std::optional<std::wstring> settingsFilePathFor(const std::wstring& executable) {
    const auto dot = executable.rfind(L'.');
    if (dot == std::wstring::npos) return std::nullopt;
    return executable.substr(0, dot + 1) + L"ini";
}

std::optional<std::wstring> settingsFilePath(platform::WindowHandle messageOwner) {
    const auto path = executablePath(messageOwner);
    if (!path) return std::nullopt;
    return settingsFilePathFor(*path);
}
