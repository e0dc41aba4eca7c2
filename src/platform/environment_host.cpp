/*
 * Reads, writes and expands the process's environment through the C library, converting wide text
 * to UTF-8 on the way in and back on the way out. expandEnvironmentStrings looks each name up
 * through environmentVariable, so it sees changes made by the two setters at once.
 */
#include "platform/environment.h"
#include "platform/host_text.h"

#include <cstdlib>

namespace platform {

std::optional<std::wstring> environmentVariable(const std::wstring& name) {
    const char* value = std::getenv(host::toUtf8(name).c_str());
    if (!value) return std::nullopt;
    return host::fromUtf8(value);
}

bool setEnvironmentVariable(const std::wstring& name, const std::wstring& value) {
    // The last argument lets setenv replace an existing value; with 0 it would keep the old one
    // and still report success.
    return setenv(host::toUtf8(name).c_str(), host::toUtf8(value).c_str(), 1) == 0;
}

bool removeEnvironmentVariable(const std::wstring& name) { return unsetenv(host::toUtf8(name).c_str()) == 0; }

std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& text) {
    // %NAME% references of variables that exist are replaced; others stay.
    std::wstring out;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto open = text.find(L'%', position);
        if (open == std::wstring::npos) break;
        const auto close = text.find(L'%', open + 1);
        if (close == std::wstring::npos) break;
        out.append(text, position, open - position);
        const auto value = environmentVariable(text.substr(open + 1, close - open - 1));
        if (value && close > open + 1) {
            out += *value;
            position = close + 1;
        } else {
            // Only the opening sign is copied, so the closing one may open the next reference:
            // with X unset, "%X%HOME%" gives "%X" and then the value of HOME.
            out += L'%';
            position = open + 1;
        }
    }
    out.append(text, position, std::wstring::npos);
    return out;
}

} // namespace platform
