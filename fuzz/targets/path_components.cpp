// The components of an output file name, root first. Joined again with
// backslashes they give back the name, less what the split drops: a single
// leading backslash and one trailing backslash.
#include "support/fuzz_input.h"
#include "vmoptions/output_redirection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring name = fuzz::utf16Text(data, size);
    const std::vector<std::wstring> components = splitPathComponents(name);

    std::wstring joined;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) joined += L'\\';
        joined += components[i];
        // Below the root only the backslash separates, so no later component
        // holds one.
        if (i > 0) FUZZ_CHECK(components[i].find(L'\\') == std::wstring::npos);
    }

    const std::wstring prefix = L"\\\\?\\";
    const bool prefixed = name.compare(0, prefix.size(), prefix) == 0;
    std::wstring rest = prefixed ? name.substr(prefix.size()) : name;
    const bool network = rest.size() >= 2 && rest[0] == L'\\' && rest[1] == L'\\';
    if (!network && !rest.empty() && rest[0] == L'\\') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == L'\\' && rest != L"\\\\") rest.pop_back();
    const std::wstring expected = (prefixed ? prefix : L"") + rest;
    FUZZ_CHECK(joined == expected);
    FUZZ_CHECK(components.empty() == expected.empty());
    return 0;
}
