#pragma once
// Turning a relative path into a full one.

#include <string>

namespace platform {

// GetFullPathNameW: a relative path is taken against the current directory,
// as CreateProcessW takes a relative program name. The path unchanged when
// it cannot be resolved.
[[nodiscard]] std::wstring fullPathName(const std::wstring& path);

// Whether two paths name the same place as the file system spells names:
// both made full (fullPathName), then compared ignoring case as file names
// are (CompareStringOrdinal). Empty paths name nothing.
[[nodiscard]] bool samePath(const std::wstring& a, const std::wstring& b);

} // namespace platform
