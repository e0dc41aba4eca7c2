#pragma once
// Host build only: wide text to and from the UTF-8 of POSIX file names and
// messages. wchar_t holds whole code points here.

#include <string>

namespace platform::host {

[[nodiscard]] std::string toUtf8(const std::wstring& text);
[[nodiscard]] std::wstring fromUtf8(const std::string& text);
// A Windows-style path with backslashes becomes a POSIX path with slashes.
[[nodiscard]] std::string toNativePath(const std::wstring& path);

} // namespace platform::host
