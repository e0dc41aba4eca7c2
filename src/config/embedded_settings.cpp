#include "config/embedded_settings.h"

void EmbeddedSettings::appendSection(std::wstring name) { sections_.push_back(Section{std::move(name), {}}); }

void EmbeddedSettings::appendEntry(std::wstring key, std::wstring value) {
    if (sections_.empty()) return;
    sections_.back().entries.emplace_back(std::move(key), std::move(value));
}

std::wstring EmbeddedSettings::embeddedValue(const std::wstring& section, const std::wstring& key) const {
    for (const auto& candidate : sections_) {
        if (candidate.name != section) continue;
        for (const auto& [entryKey, value] : candidate.entries)
            if (entryKey == key) return value;
        return {};  // a later section of the same name is never reached
    }
    return {};
}
