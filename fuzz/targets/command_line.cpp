// The launcher's argument splitting: only the space separates, a double quote
// matters only at the start of an argument and ends at the next one.
#include "core/arguments.h"
#include "support/fuzz_input.h"

#include <cwctype>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = fuzz::utf16Text(data, size);

    ArgumentList arguments;
    splitArguments(text, arguments);
    // The text is the arguments in order, each either bare (no space in it,
    // ended by a space or the end) or quoted (no quote in it, ended by a
    // quote or the end), with only spaces between them. A text that starts
    // with a space starts with an empty bare argument: only the command line
    // is trimmed, and "Cmd" drops empty pieces itself.
    std::size_t position = 0;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::wstring& argument = arguments[index];
        const bool first = index == 0;
        while (!first && position < text.size() && text[position] == L' ') ++position;
        FUZZ_CHECK(position < text.size());
        const bool quoted = text[position] == L'"';
        if (quoted) ++position;
        FUZZ_CHECK(text.compare(position, argument.size(), argument) == 0);
        position += argument.size();
        if (quoted) {
            FUZZ_CHECK(argument.find(L'"') == std::wstring::npos);
            if (position < text.size()) {
                FUZZ_CHECK(text[position] == L'"');  // the closing quote
                ++position;
            }
        } else {
            FUZZ_CHECK(argument.find(L' ') == std::wstring::npos);
            FUZZ_CHECK(!argument.empty() || (first && text[0] == L' '));
            FUZZ_CHECK(position == text.size() || text[position] == L' ');
        }
    }
    while (position < text.size() && text[position] == L' ') ++position;
    FUZZ_CHECK(position == text.size());
    FUZZ_CHECK(arguments.size() <= text.size());

    // Round trip: the arguments, each quoted, split back into themselves.
    std::wstring joined;
    bool joinable = true;
    for (const std::wstring& argument : arguments) {
        if (argument.find(L'"') != std::wstring::npos) joinable = false;
        joined += (joined.empty() ? L"\"" : L" \"") + argument + L"\"";
    }
    if (joinable) {
        ArgumentList again;
        splitArguments(joined, again);
        FUZZ_CHECK(again == arguments);
    }

    // The whole command line: trimmed of blanks, split, program name dropped.
    ArgumentList fromCommandLine;
    parseCommandLineText(text, fromCommandLine);
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first]))) ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1]))) --last;
    ArgumentList expected;
    splitArguments(text.substr(first, last - first), expected);
    if (!expected.empty()) expected.erase(expected.begin());
    FUZZ_CHECK(fromCommandLine == expected);
    return 0;
}
