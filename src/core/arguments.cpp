/*
 * Cuts the process's command line into the launcher's arguments. parseCommandLine fetches the
 * text, parseCommandLineText trims it and drops the program name, and splitArguments does the
 * cutting in one forward pass. Results are appended to the caller's list.
 */
#include "core/arguments.h"

#include "platform/process.h"

#include <algorithm>
#include <cwctype>

void splitArguments(const std::wstring& text, ArgumentList& arguments) {
    const std::size_t length = text.size();
    std::size_t position = 0;
    while (position < length) {
        std::size_t next;
        if (text[position] == L'"') {
            ++position;
            if (position == length) {
                // A lone quote at the very end still counts as an empty argument.
                arguments.emplace_back();
                return;
            }
            const std::size_t closing = text.find(L'"', position);
            if (closing == std::wstring::npos) {
                // Without a closing quote the rest of the text, spaces included, is one argument.
                arguments.push_back(text.substr(position));
                return;
            }
            arguments.push_back(text.substr(position, closing - position));
            next = closing + 1;
        } else {
            const std::size_t space = text.find(L' ', position);
            if (space == std::wstring::npos) {
                arguments.push_back(text.substr(position));
                return;
            }
            arguments.push_back(text.substr(position, space - position));
            next = space;
        }
        // Text right behind a closing quote starts the next argument.
        while (next < length && text[next] == L' ') ++next;
        position = next;
    }
}

void parseCommandLineText(const std::wstring& commandLine, ArgumentList& arguments) {
    auto isBlank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    auto first = std::find_if_not(commandLine.begin(), commandLine.end(), isBlank);
    auto last = std::find_if_not(commandLine.rbegin(), std::make_reverse_iterator(first), isBlank).base();
    // The trimming matters: a leading space would give an empty first piece, which would be
    // dropped in place of the program name.
    splitArguments(std::wstring(first, last), arguments);
    // This removes the front of the whole list, so the list must be empty on entry.
    if (!arguments.empty()) arguments.erase(arguments.begin());
}

void parseCommandLine(ArgumentList& arguments) { parseCommandLineText(platform::commandLine(), arguments); }

bool containsArgument(const ArgumentList& arguments, const std::wstring& argument) {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}
