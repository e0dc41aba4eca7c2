#include "platform/environment.h"

#include <windows.h>

#include <vector>

namespace platform {

std::optional<std::wstring> environmentVariable(const std::wstring& name) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        SetLastError(0);
        const DWORD length = GetEnvironmentVariableW(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);  // length is the size needed, terminator included
    }
}

bool setEnvironmentVariable(const std::wstring& name, const std::wstring& value) {
    return SetEnvironmentVariableW(name.c_str(), value.c_str()) != 0;
}

bool removeEnvironmentVariable(const std::wstring& name) {
    return SetEnvironmentVariableW(name.c_str(), nullptr) != 0;
}

std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& text) {
    // Most expansions fit a buffer of twice the text: then one call does.
    // Otherwise the call answers with the size it needs, and a buffer of that
    // size gets the same expansion as a size query first would have.
    std::vector<wchar_t> buffer(text.size() * 2 + 256);
    DWORD size = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (size == 0) return std::nullopt;
    if (size > buffer.size()) {
        buffer.assign(size, L'\0');
        const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
        if (written == 0 || written > size) return std::nullopt;
    }
    return std::wstring(buffer.data());
}

} // namespace platform
