/*
 * Converts between wide text and the calling thread's ANSI code page. Both converters ask Windows
 * for the size first and convert in a second call, and a failure gives empty text. The check runs
 * the text through both.
 */
#include "platform/text.h"

#include <windows.h>

#include <algorithm>

namespace platform {

std::string toThreadAnsi(const std::wstring& text) {
    // A length of -1 converts up to and including the null, so the size counts the terminator that
    // is cut off below.
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<std::size_t>(size - 1));  // drop the terminator
    return result;
}

std::wstring fromThreadAnsi(std::string_view text) {
    if (text.empty() || text.size() > 0x7FFFFFFF) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), length, result.data(), size);
    return result;
}

bool isThreadAnsiText(const std::wstring& text) {
    // Every ANSI code page holds ASCII as it is: most paths need no conversion.
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; })) return true;
    // On code page 1252, U+0101 comes back as a plain "a", so the comparison fails.
    return fromThreadAnsi(toThreadAnsi(text)) == text;
}

} // namespace platform
