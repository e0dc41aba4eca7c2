// The components of an output file name, root first. Joined again with
// backslashes they give back the name, less what the split drops: a single
// leading separator and one trailing separator. Either slash separates, but
// behind a "\\?\" prefix, where only the backslash does; the comparison takes
// every "/" of a plain name as the "\" it stands for.
#include "support/fuzz_input.h"
#include "vmoptions/output_redirection.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring name = fuzz::utf16Text(data, size);
    const std::vector<std::wstring> components = splitPathComponents(name);

    const std::wstring prefix = L"\\\\?\\";
    const bool prefixed = name.compare(0, prefix.size(), prefix) == 0;
    const auto separates = [&](wchar_t c) { return c == L'\\' || (!prefixed && c == L'/'); };
    const auto asBackslashes = [&](std::wstring text) {
        if (!prefixed) std::replace(text.begin(), text.end(), L'/', L'\\');
        return text;
    };

    std::wstring joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) joined += L'\\';
        joined += components[i];
        // Below the root no component holds a separator.
        if (i > 0) FUZZ_CHECK(std::none_of(components[i].begin(), components[i].end(), separates));
    }

    std::wstring rest = asBackslashes(prefixed ? name.substr(prefix.size()) : name);
    const bool network = rest.size() >= 2 && rest[0] == L'\\' && rest[1] == L'\\';
    if (!network && !rest.empty() && rest[0] == L'\\') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == L'\\' && rest != L"\\\\") rest.pop_back();
    const std::wstring expected = (prefixed ? prefix : L"") + rest;
    FUZZ_CHECK(asBackslashes(joined) == expected);
    FUZZ_CHECK(components.empty() == expected.empty());
    return 0;
}
