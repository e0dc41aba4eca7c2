// The embedded settings text: lines at CR LF, "[Name]" headers, key=value
// entries. The table written back as text parses into itself.
#include "config/embedded_settings.h"
#include "support/fuzz_input.h"

namespace {

std::wstring textOf(const EmbeddedSettings& table) {
    std::wstring text;
    for (const auto& section : table.sections()) {
        text += L"[" + section.name + L"]\r\n";
        for (const auto& [key, value] : section.entries) text += key + L"=" + value + L"\r\n";
    }
    return text;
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
    const std::wstring text = fuzz::utf16Text(data, size);
    const EmbeddedSettings table = parseEmbeddedSettings(text);

    std::size_t entries = 0;
    for (const auto& section : table.sections()) {
        entries += section.entries.size();
        // No piece holds a line end, and no key an "=".
        FUZZ_CHECK(section.name.find(L"\r\n") == std::wstring::npos);
        for (const auto& [key, value] : section.entries) {
            FUZZ_CHECK(key.find(L'=') == std::wstring::npos);
            FUZZ_CHECK(key.find(L"\r\n") == std::wstring::npos && value.find(L"\r\n") == std::wstring::npos);
        }
        // The first entry of a key in the first section of a name is the one
        // a lookup finds.
        if (!section.entries.empty() && &section == &table.sections()[0])
            FUZZ_CHECK(table.embeddedValue(section.name, section.entries[0].first) == section.entries[0].second);
    }
    // Every line makes at most one section or entry.
    std::size_t lines = 1;
    for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2)) ++lines;
    FUZZ_CHECK(table.sections().size() + entries <= lines);

    FUZZ_CHECK(sameTable(parseEmbeddedSettings(textOf(table)), table));
    return 0;
}
