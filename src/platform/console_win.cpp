/*
 * Sends text to standard error in pieces until all of it is written, or a call fails or writes
 * nothing. UTF-16 goes to a console, UTF-8 to anything else.
 */
#include "platform/console.h"
#include "platform/utf16.h"

#include <windows.h>

#include <algorithm>

namespace platform {

namespace {

// Older consoles take a limited amount in one WriteConsoleW.
constexpr std::size_t kConsolePiece = 8192;

void writeToConsole(HANDLE console, const std::wstring& text) {
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t length = std::min(kConsolePiece, text.size() - position);
        // A surrogate pair stays in one piece.
        const wchar_t last = text[position + length - 1];
        // With a high surrogate at index 8191 of a longer text, the first piece shrinks to 8191
        // units and the pair opens the next. A piece of one unit is not shortened, as an empty one
        // would end the loop.
        if (length > 1 && position + length < text.size() && last >= 0xD800 && last <= 0xDBFF) --length;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + position, static_cast<DWORD>(length), &written, nullptr) ||
            written == 0)
            return;
        position += written;
    }
}

void writeToFile(HANDLE file, const std::string& bytes) {
    std::size_t position = 0;
    while (position < bytes.size()) {
        const auto length = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - position, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + position, length, &written, nullptr) || written == 0) return;
        position += written;
    }
}

} // namespace

void writeStandardError(const std::wstring& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0;
    // Only a console handle has a mode, so the call's success makes the choice.
    if (GetConsoleMode(error, &mode))
        writeToConsole(error, text);
    else
        writeToFile(error, toUtf8(text));
}

} // namespace platform
