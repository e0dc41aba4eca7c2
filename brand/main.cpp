// The branding tool's entry point: the arguments as UTF-8 text, and the
// messages to the console.
#include "command_line.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/utf16.h"
#include "text.h"

#include <windows.h>

namespace {

// A console shows UTF-16 text whatever its code page; a file or pipe gets the
// UTF-8 bytes.
void write(DWORD stream, const std::string& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == INVALID_HANDLE_VALUE || !handle) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        auto wide = brand::decodeUtf8(text);
        const std::u16string units = wide ? *wide : std::u16string(text.begin(), text.end());
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(units.data()), static_cast<DWORD>(units.size()), &written, nullptr);
    } else {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(brand::encodeUtf8(toUtf16(argv[i])));
    return brand::brandMain(arguments, {[](const std::string& text) { write(STD_OUTPUT_HANDLE, text); },
                                        [](const std::string& text) { write(STD_ERROR_HANDLE, text); }});
}
#else
#include <iostream>

int main(int argc, char** argv) {
    return brand::brandMain(std::vector<std::string>(argv + 1, argv + argc),
                            {[](const std::string& text) { std::cout << text << std::flush; },
                             [](const std::string& text) { std::cerr << text << std::flush; }});
}
#endif
