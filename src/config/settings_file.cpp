/*
 * Reads settings from a profile file, optionally layered over the embedded table, and notes each
 * recorded read with its source. A read first asks the index whether the file may hold the key,
 * and only then calls the profile function. The index lists the file lazily and may be shared by
 * several stores, so a store checks it for changes on construction and drops the listing before it
 * writes or deletes. LayeredSettingsFile combines up to three lookups into one value and records
 * only the result.
 */
#include "config/settings_file.h"

#include "platform/profile.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kFirstBufferSize = 256;
constexpr std::uint32_t kLargestBufferSize = 0x40000000;
bool beyondAscii(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return static_cast<std::uint32_t>(c) > 0x7F; });
}

// Folds A to Z alone, so the result does not depend on the locale; mayBeSameName sends names with
// other characters past this comparison.
bool sameAsciiNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}

// The profile functions match names without regard to case, by rules of
// their own beyond ASCII: a name with any other character is taken as a
// possible match, so that only a plain mismatch skips a read.
bool mayBeSameName(const std::wstring& a, const std::wstring& b) {
    return beyondAscii(a) || beyondAscii(b) || sameAsciiNameIgnoringCase(a, b);
}

} // namespace

bool SettingsFileIndex::mayHold(const std::wstring& section, const std::wstring& key) {
    // Lines before the first section header form a section without a name,
    // which the list of section names leaves out.
    if (section.empty() || section.front() == L' ' || section.back() == L' ') return true;
    if (!listed_) {
        listed_ = true;
        // The stamp is taken before the names are read: a change in between then shows as a
        // difference at the next forgetIfChanged, instead of being hidden by a newer stamp.
        stamp_ = platform::profileFileStamp(path_);
        for (std::wstring& name : platform::profileSectionNames(path_)) {
            // Names that may be the same share one entry, marked as listed twice, for which
            // mayHold answers true without looking at keys.
            auto same = std::find_if(sections_.begin(), sections_.end(),
                                     [&](const ListedSection& listed) { return mayBeSameName(listed.name, name); });
            if (same != sections_.end())
                same->listedTwice = true;
            else
                sections_.push_back({std::move(name), false, std::nullopt});
        }
    }
    for (ListedSection& listed : sections_) {
        if (!mayBeSameName(listed.name, section)) continue;
        // Which of two sections of one name a key comes from, and which
        // names beyond ASCII match, is the profile functions' business.
        if (listed.listedTwice || beyondAscii(listed.name) || beyondAscii(section)) return true;
        // The keys are fetched once for each section and kept until forget, so further questions
        // about the section cost no call.
        if (!listed.keys) listed.keys = platform::profileKeyNames(listed.name, path_);
        return std::any_of(listed.keys->begin(), listed.keys->end(),
                           [&](const std::wstring& name) { return mayBeSameName(name, key); });
    }
    return false;
}

std::optional<std::uint64_t> SettingsFileIndex::listedSize() const {
    if (!stamp_) return std::nullopt;
    return stamp_->size;
}

void SettingsFileIndex::forgetIfChanged() {
    // An index not yet listed has nothing to compare; mayHold takes a fresh stamp when it lists
    // the file.
    if (listed_ && platform::profileFileStamp(path_) != stamp_) forget();
}

void SettingsFileIndex::forget() {
    listed_ = false;
    sections_.clear();
    stamp_.reset();
}

ProfileSettingsFile::ProfileSettingsFile(std::wstring path, const LaunchRecord& record, const char* sectionLayer,
                                         std::shared_ptr<SettingsFileIndex> index)
    : SettingsFile(std::move(path), record, sectionLayer), index_(std::move(index)) {
    // The path parameter has already been moved into the base class, so the stored path is asked.
    // An index made for another path would rule out keys by the wrong file, so the store then gets
    // one of its own.
    if (index_ && index_->path() == this->path())
        index_->forgetIfChanged();
    else
        index_ = std::make_shared<SettingsFileIndex>(this->path());
}

platform::ErrorCode ProfileSettingsFile::readLeadingBytes(std::array<std::uint8_t, 4>& bytes) const {
    bytes.fill(0);
    return platform::readLeadingFileBytes(path(), bytes.data(), bytes.size());
}

namespace {

const char* layerWord(SettingLayer layer, const char* sectionLayer) {
    switch (layer) {
    case SettingLayer::None: return "none";
    case SettingLayer::Section: return sectionLayer;
    case SettingLayer::Companion: return "companion";
    case SettingLayer::Embedded: return "embedded";
    case SettingLayer::EmbeddedAndCompanion: return "embedded+companion";
    }
    return "none";
}

// The comparison is exact, so these words must stay the same as those readSettingsFrom passes;
// under another spelling the value itself would go into the record.
bool isKeyText(const std::wstring& section, const std::wstring& key) {
    return section == L"Product Information" && key == L"Upgrade Code";
}

} // namespace

void SettingsFile::recordRead(const std::wstring& section, const std::wstring& key, const LayeredValue& read) const {
    if (!record_->enabled()) return;
    const RecordFact value = isKeyText(section, key) && !read.value.empty()
                                 ? RecordFact::withheld("value", "(set)")
                                 : RecordFact::setting("value", read.value, read.embedded());
    const char* from = layerWord(read.layer, sectionLayer_);
    if (read.layer == SettingLayer::EmbeddedAndCompanion)
        record_->note("setting", {{"section", section}, {"key", key}, value, {"from", from}, {"companion", read.companion}});
    else
        record_->note("setting", {{"section", section}, {"key", key}, value, {"from", from}});
}

std::wstring ProfileSettingsFile::readValue(const std::wstring& section, const std::wstring& key) const {
    std::wstring value = readFileValue(section, key);
    // The check comes first so that the value is not copied into a LayeredValue when nothing is
    // recorded.
    if (recording()) recordRead(section, key, {value, value.empty() ? SettingLayer::None : SettingLayer::Section, {}});
    return value;
}

std::wstring ProfileSettingsFile::readFileValue(const std::wstring& section, const std::wstring& key) const {
    // This call also has to come before listedSize: it is what makes the listing that the size is
    // taken from.
    if (!index_->mayHold(section, key)) return {};
    // No value is longer than the file, so a buffer of its size holds any
    // whole. A value that fills the buffer all the same (the file grew) may
    // have been cut: read it again with a buffer twice the size until it fits.
    const std::uint64_t wholeFile = index_->listedSize().value_or(0) + 2;
    // A listed size of 1000 bytes gives a buffer of 1002 characters; an unknown size counts as 0
    // and is raised to 256.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(
        std::clamp<std::uint64_t>(wholeFile, kFirstBufferSize, kLargestBufferSize)));
    for (;;) {
        const auto size = static_cast<std::uint32_t>(buffer.size());
        const std::uint32_t length = platform::readProfileString(section, key, buffer.data(), size, path());
        // A return of size - 1 is how the profile function reports a cut value: 255 from a buffer
        // of 256 leads to another read with 512. A value of exactly that length is read once more
        // too.
        if (length != size - 1 || size >= kLargestBufferSize) break;
        buffer.assign(buffer.size() * 2, L'\0');
    }
    return std::wstring(buffer.begin(), std::find(buffer.begin(), buffer.end(), L'\0'));
}

std::vector<std::wstring> ProfileSettingsFile::sectionNames() const { return platform::profileSectionNames(path()); }

bool ProfileSettingsFile::writeValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) {
    // The index may be shared, so forgetting the listing makes every store that uses it see the
    // new key or section on its next read.
    index_->forget();
    return platform::writeProfileString(section, key, text, path());
}

bool ProfileSettingsFile::deleteFile() {
    index_->forget();
    return platform::deleteFile(path());
}

std::wstring LayeredSettingsFile::readValue(const std::wstring& section, const std::wstring& key) const {
    return readLayered(section, key).value;
}

Marked<std::wstring> LayeredSettingsFile::readMarked(const std::wstring& section, const std::wstring& key) const {
    LayeredValue read = readLayered(section, key);
    return Marked(std::move(read.value), read.embedded());
}

LayeredValue LayeredSettingsFile::readLayered(const std::wstring& section, const std::wstring& key) const {
    LayeredValue read;
    // readFileValue is used for each part because it records nothing; the one recordRead at the
    // end names the final layer.
    read.value = readFileValue(section, key);
    // An empty value counts as a missing one, so "Key=" in the file does not blank out an embedded
    // value.
    if (!read.value.empty()) {
        read.layer = SettingLayer::Section;
    } else {
        read.value = embedded_.embeddedValue(section, key);
        read.companion = readFileValue(section + L"+", key);
        // Noted before the companion's part is appended; afterwards read.value no longer tells
        // whether the embedded table gave anything.
        const bool embedded = !read.value.empty();
        if (!read.companion.empty()) {
            // Embedded "-Xmx1g" and companion "-Da=1" give "-Xmx1g -Da=1"; a companion that begins
            // with a space brings its own separator.
            if (read.companion.front() != L' ') read.value += L' ';
            read.value += read.companion;
        }
        if (embedded)
            read.layer = read.companion.empty() ? SettingLayer::Embedded : SettingLayer::EmbeddedAndCompanion;
        else if (!read.companion.empty())
            read.layer = SettingLayer::Companion;
    }
    recordRead(section, key, read);
    return read;
}
