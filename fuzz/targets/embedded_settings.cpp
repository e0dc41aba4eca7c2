// The embedded settings text as the launcher parses it from resource 8000.
// Input: the deciphered text as UTF-16 LE code units. Rules: no name, key or
// value holds a CR LF (lines end there); keys and values carry no outer white
// space; the table written back as "[name]" and "key=value" lines parses into
// itself; a lookup finds the first section of a name and its first entry of a
// key.
#include "config/embedded_settings.h"
#include "support/fuzz_input.h"

#include <algorithm>

#include <cwctype>

namespace {

bool trimmed(const std::wstring& text) {
    return text.empty() || (!std::iswspace(static_cast<wint_t>(text.front())) &&
                            !std::iswspace(static_cast<wint_t>(text.back())));
}

bool sameTable(const EmbeddedSettings& a, const EmbeddedSettings& b) {
    if (a.sections().size() != b.sections().size()) return false;
    for (std::size_t i = 0; i < a.sections().size(); ++i)
        if (a.sections()[i].name != b.sections()[i].name || a.sections()[i].entries != b.sections()[i].entries)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EmbeddedSettings table = parseEmbeddedSettings(fuzz::utf16Text(data, size));
    std::wstring written;
    for (const auto& section : table.sections()) {
        FUZZ_CHECK(section.name.find(L"\r\n") == std::wstring::npos);
        written += L"[" + section.name + L"]\r\n";
        for (const auto& [key, value] : section.entries) {
            FUZZ_CHECK(key.find(L"\r\n") == std::wstring::npos && value.find(L"\r\n") == std::wstring::npos);
            FUZZ_CHECK(key.find(L'=') == std::wstring::npos);
            FUZZ_CHECK(trimmed(key) && trimmed(value));
            written += key + L"=" + value + L"\r\n";
        }
    }
    FUZZ_CHECK(sameTable(parseEmbeddedSettings(written), table));

    for (const auto& section : table.sections())
        for (const auto& entry : section.entries) {
            // The first section of that name, and in it the first entry of that key.
            const auto& first = *std::find_if(table.sections().begin(), table.sections().end(),
                                              [&](const auto& s) { return s.name == section.name; });
            const auto found = std::find_if(first.entries.begin(), first.entries.end(),
                                            [&](const auto& e) { return e.first == entry.first; });
            FUZZ_CHECK(table.embeddedValue(section.name, entry.first) ==
                       (found == first.entries.end() ? std::wstring() : found->second));
        }
    return 0;
}
