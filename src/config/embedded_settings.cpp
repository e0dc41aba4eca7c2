/*
 * Holds the embedded settings as an in-memory table and builds it from text. parseEmbeddedSettings
 * cuts the text into lines and hands each to parseLine, which either opens a section or appends an
 * entry to the one opened last, so the order of the lines decides where an entry belongs. Lookups
 * then scan the table in that same order.
 */
#include "config/embedded_settings.h"

#include <cstdint>
#include <cwctype>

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

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

bool isBlankOrControl(wchar_t c) { return static_cast<std::uint32_t>(c) <= 32; }

std::wstring trimmed(std::wstring_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    return std::wstring(text.substr(begin, end - begin));
}

// The name between the brackets of a section header line, or false when the
// line is none: its first character above 32 is "[" and its last one "]".
bool sectionName(std::wstring_view line, std::wstring& name) {
    std::size_t first = 0;
    while (first < line.size() && isBlankOrControl(line[first])) ++first;
    if (first == line.size() || line[first] != L'[') return false;
    std::size_t last = line.size() - 1;
    while (isBlankOrControl(line[last])) --last;  // stops at the "[" at the latest
    // A lone "[" is no header: the backward scan ends on the bracket it started from.
    if (last == first || line[last] != L']') return false;
    // For " [App] " first is 1 and last is 5, so three characters from index 2 give "App". Blanks
    // inside the brackets stay part of the name.
    name.assign(line.substr(first + 1, last - first - 1));
    return true;
}

void parseLine(std::wstring_view line, EmbeddedSettings& table) {
    if (line.empty()) return;
    std::wstring name;
    if (sectionName(line, name)) {
        table.appendSection(std::move(name));
        return;
    }
    // appendEntry ignores lines before the first section.
    const std::size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return;
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
    table.appendEntry(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
}

} // namespace

EmbeddedSettings parseEmbeddedSettings(std::wstring_view text) {
    EmbeddedSettings table;
    bool firstLine = true;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t end = text.find(L"\r\n", position);
        std::wstring_view line = text.substr(position, end == std::wstring_view::npos ? end : end - position);
        // The last line needs no CR LF: without one the rest of the text is the line, and the loop
        // ends.
        position = end == std::wstring_view::npos ? text.size() : end + 2;
        // The mark must go before parseLine sees the line: its code is above 32, so sectionName
        // would take it for the first character and miss the "[".
        if (firstLine && !line.empty() && line.front() == kByteOrderMark) line.remove_prefix(1);
        firstLine = false;
        parseLine(line, table);
    }
    return table;
}
