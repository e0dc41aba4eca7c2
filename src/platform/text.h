#pragma once
// Conversions between UTF-16 text and 8-bit text.

#include <string>

namespace platform {

// WideCharToMultiByte(CP_THREAD_ACP, 0, ...): characters that the code page
// cannot hold become its default character; nothing is reported.
[[nodiscard]] std::string toThreadAnsi(const std::wstring& text);

} // namespace platform
