#pragma once
// Process environment variables.

#include <optional>
#include <string>

namespace platform {

// GetEnvironmentVariableW, read whole; nullopt when the variable is not set.
[[nodiscard]] std::optional<std::wstring> environmentVariable(const std::wstring& name);
bool setEnvironmentVariable(const std::wstring& name, const std::wstring& value);
// SetEnvironmentVariableW with no value: the variable is gone from this
// process's environment and from that of processes it starts.
bool removeEnvironmentVariable(const std::wstring& name);
// ExpandEnvironmentStringsW: the expansion up to its first NUL, as a size
// query and a call with a buffer of that size give it. nullopt when the call
// returns 0.
[[nodiscard]] std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& text);

} // namespace platform
