// The tokens of "Virtual Machine Parameters" and their unquoting.
#include "support/fuzz_input.h"
#include "vmoptions/vm_parameter_tokens.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = fuzz::utf16Text(data, size);

    // The tokens tile the text: in order, each a non-empty piece that does
    // not start with a space, separated by runs of spaces only.
    const std::vector<std::wstring> tokens = splitVmParameters(text);
    std::size_t position = 0;
    for (const std::wstring& token : tokens) {
        while (position < text.size() && text[position] == L' ') ++position;
        FUZZ_CHECK(!token.empty() && token.front() != L' ');
        FUZZ_CHECK(text.compare(position, token.size(), token) == 0);
        FUZZ_CHECK(findTokenEnd(text, position) == position + token.size());
        position += token.size();
        FUZZ_CHECK(position == text.size() || text[position] == L' ');
        // A token without quotes holds no space.
        if (token.find(L'"') == std::wstring::npos) FUZZ_CHECK(token.find(L' ') == std::wstring::npos);
    }
    while (position < text.size() && text[position] == L' ') ++position;
    FUZZ_CHECK(position == text.size());

    // findTokenEnd from any start stays inside the text and ends at a space
    // or at the end.
    for (std::size_t start = 0; start < text.size() && start < 64; ++start) {
        const std::size_t end = findTokenEnd(text, start);
        FUZZ_CHECK(end >= start && end <= text.size());
        FUZZ_CHECK(end == text.size() || text[end] == L' ');
    }

    // Unquoting removes quotes only, an even number of them, and keeps the
    // order of everything else; a token without quotes is unchanged.
    for (const std::wstring& token : tokens) {
        std::wstring unquoted = token;
        unquoteToken(unquoted);
        FUZZ_CHECK(unquoted.size() <= token.size());
        FUZZ_CHECK((token.size() - unquoted.size()) % 2 == 0);
        const auto quotes = [](const std::wstring& t) { return std::count(t.begin(), t.end(), L'"'); };
        FUZZ_CHECK(quotes(token) - quotes(unquoted) == static_cast<std::ptrdiff_t>(token.size() - unquoted.size()));
        std::size_t k = 0;
        for (const wchar_t c : token) {
            if (k < unquoted.size() && unquoted[k] == c) ++k;
            else FUZZ_CHECK(c == L'"');
        }
        FUZZ_CHECK(k == unquoted.size());
        if (quotes(token) == 0) FUZZ_CHECK(unquoted == token);
        // A quote with no partner is kept: a single quote survives.
        if (quotes(token) == 1) FUZZ_CHECK(unquoted == token);
    }
    return 0;
}
