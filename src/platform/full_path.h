#pragma once
// Turning a relative path into a full one.

#include <string>

namespace platform {

// GetFullPathNameW: a relative path is taken against the current directory,
// as CreateProcessW takes a relative program name. The path unchanged when
// it cannot be resolved.
[[nodiscard]] std::wstring fullPathName(const std::wstring& path);

} // namespace platform
