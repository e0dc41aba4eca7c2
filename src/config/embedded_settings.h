#pragma once
// The parsed table of settings embedded in the executable: ordered sections
// of ordered entries, looked up exactly and case-sensitively, first match
// wins. Empty while the executable carries no embedded settings.

#include <string>
#include <utility>
#include <vector>

class EmbeddedSettings {
public:
    struct Section {
        std::wstring name;
        std::vector<std::pair<std::wstring, std::wstring>> entries;
    };

    void appendSection(std::wstring name);
    // Appends to the last section; ignored when there is none.
    void appendEntry(std::wstring key, std::wstring value);
    void clear() { sections_.clear(); }
    [[nodiscard]] bool empty() const noexcept { return sections_.empty(); }
    // The value of the first entry with this key in the first section with
    // this name; empty when either is missing.
    [[nodiscard]] std::wstring embeddedValue(const std::wstring& section, const std::wstring& key) const;

private:
    std::vector<Section> sections_;
};
