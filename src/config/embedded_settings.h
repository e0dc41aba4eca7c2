#pragma once
// The parsed table of settings embedded in the executable: ordered sections
// of ordered entries, looked up exactly and case-sensitively, first match
// wins. Empty while the executable carries no embedded settings.

#include <string>
#include <string_view>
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
    [[nodiscard]] const std::vector<Section>& sections() const noexcept { return sections_; }
    // The value of the first entry with this key in the first section with
    // this name; empty when either is missing.
    [[nodiscard]] std::wstring embeddedValue(const std::wstring& section, const std::wstring& key) const;

private:
    std::vector<Section> sections_;
};

// The table of an embedded settings text. Lines end only at CR LF; a
// byte-order mark at the start is dropped; "[Name]" (blanks and control
// characters around it allowed) starts a section; in a section, a line's
// first "=" parts key from value, both trimmed of white space (iswspace).
// Nothing else has a meaning: no comments, no quotes, no escapes, and lines
// before the first section are ignored.
[[nodiscard]] EmbeddedSettings parseEmbeddedSettings(std::wstring_view text);
