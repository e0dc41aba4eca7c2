#pragma once
// Conversions between UTF-16 text and 8-bit text.

#include <string>
#include <string_view>

namespace platform {

// WideCharToMultiByte(CP_THREAD_ACP, 0, ...): characters that the code page
// cannot hold become its default character; nothing is reported.
[[nodiscard]] std::string toThreadAnsi(const std::wstring& text);
// MultiByteToWideChar(CP_THREAD_ACP, 0, ...): the wide text of such 8-bit
// text, as a program that receives it reads it back.
[[nodiscard]] std::wstring fromThreadAnsi(std::string_view text);
// Whether the text comes back unchanged from the thread's ANSI code page:
// every character is one the code page holds, none replaced by its default
// character or a best-fit look-alike.
[[nodiscard]] bool isThreadAnsiText(const std::wstring& text);

} // namespace platform
