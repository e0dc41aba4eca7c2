// The branding tool's reader of the vendor's settings file, against the
// launcher's parser of the text the tool embeds. Input: the file. Rule: the
// launcher reads back exactly the sections, keys and values the tool read.
#include "config/embedded_settings.h"
#include "platform/utf16.h"
#include "settings_ini.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = brand::readSettingsIni(std::span(data, size));
    if (!document) return 0;
    const EmbeddedSettings table = parseEmbeddedSettings(fromUtf16(brand::embeddedSettingsText(*document)));
    FUZZ_CHECK(table.sections().size() == document->sections.size());
    for (std::size_t i = 0; i < document->sections.size(); ++i) {
        const auto& ours = document->sections[i];
        const auto& theirs = table.sections()[i];
        FUZZ_CHECK(toUtf16(theirs.name) == ours.name);
        FUZZ_CHECK(theirs.entries.size() == ours.entries.size());
        for (std::size_t k = 0; k < ours.entries.size(); ++k) {
            FUZZ_CHECK(toUtf16(theirs.entries[k].first) == ours.entries[k].key);
            FUZZ_CHECK(toUtf16(theirs.entries[k].second) == ours.entries[k].value);
        }
    }
    return 0;
}
