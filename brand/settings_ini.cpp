/*
 * Turns the bytes of a settings file into sections and keys in the launcher's own spelling, and
 * these into the text to embed. The reader first decodes the whole file to UTF-16, then walks it
 * line by line, checking each header and key against a fixed table of what the launcher reads.
 * Content that cannot be decoded fails the whole read, while a line or section that cannot be used
 * is left out, in most cases with a warning in the document. Lookups and changes on the finished
 * document compare names exactly, so callers must use the table's spelling. A separate check
 * prepares an upgrade code with the same rule for quotes.
 */
#include "settings_ini.h"

#include "code_pages.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace brand {

namespace {

// 1 << 20 is 1,048,576 bytes. A file of exactly that size still passes, and a byte-order mark
// counts towards it.
constexpr std::size_t kLargestFile = 1 << 20;

// Decides what the reader does with a section it knows: Layered ones are kept for embedding,
// FileOnly ones are left out with a warning.
enum class Store { Layered, FileOnly };

// One row of the table. The spelling here is the one that ends up in the document, whatever case
// the file uses.
struct KnownSection {
    const char16_t* name;
    Store store;
    std::vector<const char16_t*> keys;
};

// The sections and keys the launcher reads, spelt as it asks for them; the
// settings it reads only from the file beside the executable are listed so
// that the vendor can be told.
const std::array<KnownSection, 5>& knownSections() {
    // Static, because knownSection hands out pointers into the table and the reader holds one
    // across many lines.
    static const std::array<KnownSection, 5> sections = {{
        {u"Java Runtime Environment",
         Store::Layered,
         {u"Minimum Version", u"Maximum Version", u"Preferred versions", u"JRE Path", u"JVM Type", u"JVM Source",
          u"VM Provider", u"Main Class", u"Main Module", u"Main Jar", u"Module Path", u"System Path", u"Library Path",
          u"Virtual Machine Parameters", u"Startup Cache"}},
        {u"Application",
         Store::Layered,
         {u"Application Type", u"Failure Check", u"Override WorkingDir", u"Pair Product", u"Pair Return Code",
          u"Single Instance", u"Embedded Jar", u"Output File", u"Output Append", u"Error File", u"Error Append",
          u"Cmd"}},
        {u"Class Path", Store::Layered, {u"Class Path"}},
        {u"Product Information", Store::FileOnly, {u"Product Name", u"Product Code", u"Upgrade Code"}},
        {u"Display", Store::FileOnly, {u"Splash Screen", u"Splash Screen Shadow", u"Preffer Native Splash Screen"}},
    }};
    return sections;
}

// Ignores ASCII case, so "[application]" finds "Application". The result is null for a section
// that is not in the table, an empty name included.
const KnownSection* knownSection(std::u16string_view name) {
    for (const auto& section : knownSections())
        if (equalsIgnoringAsciiCase(section.name, name)) return &section;
    return nullptr;
}

// The white space that the launcher trims from embedded keys and values
// (Windows' iswspace): trimmed here already, so that what the launcher reads
// is what the tool embedded.
bool isBlank(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The characters up to 32, which the launcher skips before a header's "[".
const std::u16string& controlCharacters() {
    // Starts at 1, not 0: the reader turns away text with NUL characters before it looks for
    // headers.
    static const std::u16string characters = [] {
        std::u16string text;
        for (char16_t c = 1; c <= 32; ++c) text += c;
        return text;
    }();
    return characters;
}

// Only narrows the view and copies nothing, so the result lives no longer than the text it was
// taken from. Text made up of blanks comes back empty.
std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Picks the encoding in a fixed order: a byte-order mark decides first, and the code page counts
// only when there is none.
Result<std::u16string> decodedText(std::span<const std::uint8_t> file, unsigned codePage) {
    if (file.size() > kLargestFile) return failure("larger than 1 MiB: not a settings file");
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE) return fromUtf16LittleEndian(file.subspan(2));
    if (file.size() >= 2 && file[0] == 0xFE && file[1] == 0xFF) {
        std::u16string text;
        // The high byte comes first here: the bytes 00 41 give 0x0041, "A".
        for (std::size_t i = 2; i + 1 < file.size(); i += 2) text += static_cast<char16_t>((file[i] << 8) | file[i + 1]);
        return text;
    }
    std::span<const std::uint8_t> body = file;
    const bool utf8Mark = body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF;
    if (utf8Mark) body = body.subspan(3);
    // Has to come after the UTF-16 cases, since plain Latin text in UTF-16 has a zero in every
    // other byte. It also lets the code page loop below take a zero character to mean one thing
    // only.
    if (std::find(body.begin(), body.end(), 0) != body.end())
        return failure("holds NUL bytes: UTF-16 without a byte-order mark, or no text at all; save it as UTF-8 or "
                       "as UTF-16 with a byte-order mark");
    // A UTF-8 mark overrides the code page the caller named.
    if (utf8Mark || codePage == kUtf8CodePage) {
        auto text = decodeUtf8(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        if (!text)
            return failure("neither UTF-8 nor UTF-16 text (" + text.error() +
                           "); save it as UTF-8, or name its ANSI code page with --settings-codepage");
        return text;
    }
    const auto* upper = singleByteCodePage(codePage);
    if (!upper) return failure("code page " + std::to_string(codePage) + " is not one the tool reads");
    std::u16string text;
    text.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const std::uint8_t byte = body[i];
        // Bytes below 0x80 are ASCII in these code pages, and the table holds the upper half only:
        // byte 0xE4 is looked up at index 0x64. A zero entry stands for a byte without a
        // character.
        const char16_t c = byte < 0x80 ? char16_t{byte} : (*upper)[byte - 0x80];
        if (!c) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return failure(std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + " (at offset " +
                           std::to_string(i) + ") is no character of code page " + std::to_string(codePage));
        }
        text += c;
    }
    return text;
}

std::string lineLabel(std::size_t line) { return "line " + std::to_string(line); }

} // namespace

std::size_t SettingsDocument::keyCount() const {
    std::size_t count = 0;
    for (const auto& section : sections) count += section.entries.size();
    return count;
}

// Returns a pointer into the document, which a later set may invalidate, or null when the section
// or key is missing. An empty value is still found and differs from null.
const std::u16string* SettingsDocument::value(std::u16string_view section, std::u16string_view key) const {
    for (const auto& candidate : sections) {
        if (candidate.name != section) continue;
        for (const auto& entry : candidate.entries)
            if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

// Replaces the value in place, so an existing key keeps its position; new keys and sections go to
// the end. Nothing is checked against the launcher's table here.
void SettingsDocument::set(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
    auto found = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.name == section; });
    if (found == sections.end()) found = sections.insert(sections.end(), SettingsSection{section, {}});
    for (auto& entry : found->entries)
        if (entry.key == key) {
            entry.value = value;
            return;
        }
    found->entries.push_back({key, value});
}

// Takes off one pair at most, and only when both ends are the same character. The length check
// keeps a lone quote from counting as its own partner; two quotes with nothing between them give
// an empty value.
std::u16string_view withoutEnclosingQuotes(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

Result<std::string> upgradeCodeAsTheLauncherReadsIt(const std::string& given) {
    if (given.find('\r') != std::string::npos)
        return failure("holds a carriage return (a line end left from a file with CR LF line ends?), which the "
                       "launcher never reads in \"Upgrade Code\"");
    if (given.find('\n') != std::string::npos)
        return failure("holds a line feed, which the launcher never reads in \"Upgrade Code\"");
    const std::size_t first = given.find_first_not_of(" \t");
    const std::size_t last = given.find_last_not_of(" \t");
    const std::string trimmedCode = first == std::string::npos ? std::string() : given.substr(first, last - first + 1);
    // Widened one byte to one character just to share the quote rule, so lengths and offsets in it
    // also hold for the narrow string.
    const std::u16string wide(trimmedCode.begin(), trimmedCode.end());
    const std::u16string_view unquoted = withoutEnclosingQuotes(wide);
    // A shorter view means that quotes were removed, so the code starts one character in. For
    // "{AB}" with its quotes, 6 characters shrink to 4, and substr(1, 4) gives {AB}.
    const std::string code = trimmedCode.substr(unquoted.size() == wide.size() ? 0 : 1, unquoted.size());
    if (code.empty())
        return failure("is empty once the blanks and the quotes around it are gone, which the launcher drops");
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, so below
    // 0x20, or above 0x7E.
    for (const char c : code)
        if (c < 0x20 || c > 0x7E)
            return failure("must be ASCII text: the launcher reads it in the user's ANSI code page, which differs "
                           "between machines");
    return code;
}

Result<SettingsDocument> readSettingsIni(std::span<const std::uint8_t> file, unsigned codePage) {
    auto text = decodedText(file, codePage);
    if (!text) return text.failure();
    // Catches NULs in text that came in as UTF-16, which the byte search in decodedText does not
    // cover.
    if (text->find(u'\0') != std::u16string::npos) return failure("holds NUL characters: not a text file");

    SettingsDocument document;
    // Points into document.sections, which may move its elements when it grows. That is harmless
    // only because each new section immediately becomes the current one.
    SettingsSection* current = nullptr;
    const KnownSection* known = nullptr;
    bool skipping = false;  // inside a section that is left out
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    const std::u16string_view all(*text);
    while (position < all.size()) {
        std::size_t end = all.find_first_of(u"\r\n", position);
        if (end == std::u16string_view::npos) end = all.size();
        const std::u16string_view line = trimmed(all.substr(position, end - position));
        // CR LF counts as one line end, which keeps the line numbers in the warnings right; a lone
        // CR or LF counts too. On a last line without a line end, this steps past the end and
        // finishes the loop.
        position = end + (all.substr(end, 2) == u"\r\n" ? 2 : 1);
        ++lineNumber;
        if (line.empty() || line.front() == u';' || line.front() == u'#') continue;

        // A header as the launcher sees one: "[" is its first character above
        // 32, so that no key line reads as a header once embedded.
        const std::size_t lead = line.find_first_not_of(controlCharacters());
        if (lead != std::u16string_view::npos && line[lead] == u'[') {
            const std::size_t close = line.find(u']', lead);
            if (close == std::u16string_view::npos) {
                document.warnings.push_back(lineLabel(lineNumber) + ": a section header without \"]\" is ignored");
                // Keys below the broken header must not land in the section before it.
                current = nullptr;
                continue;
            }
            // Text after the "]" is ignored.
            std::u16string name(trimmed(line.substr(lead + 1, close - lead - 1)));
            known = knownSection(name);
            // What the launcher never reads from the embedded layer stays out
            // of it, with its keys.
            const std::string label = lineLabel(lineNumber) + ": [" + encodeUtf8(known ? std::u16string_view(known->name) : std::u16string_view(name)) + "]";
            if (!known || known->store == Store::FileOnly) {
                if (known)
                    document.warnings.push_back(label + " is left out: the launcher reads it from the settings file "
                                                        "beside the executable only");
                else if (!name.empty() && name.back() == u'+')
                    document.warnings.push_back(label + " is left out: companion sections belong in the settings "
                                                        "file beside the executable");
                else
                    document.warnings.push_back(label + " is left out: not a section the launcher reads");
                current = nullptr;
                skipping = true;
                continue;
            }
            // From here on the table's spelling is used, so "[APPLICATION]" and "[application]"
            // join in one section.
            name = known->name;
            skipping = false;
            auto same = std::find_if(document.sections.begin(), document.sections.end(),
                                     [&](const auto& s) { return equalsIgnoringAsciiCase(s.name, name); });
            if (same != document.sections.end()) {
                document.warnings.push_back(lineLabel(lineNumber) + ": [" + encodeUtf8(name) +
                                            "] given again: its keys join the first one");
                current = &*same;
            } else {
                current = &document.sections.emplace_back(SettingsSection{name, {}});
            }
            continue;
        }

        const std::size_t equals = line.find(u'=');
        // Comes before the warnings below, since a section left out has already been reported once
        // at its header.
        if (skipping) continue;
        if (!current || equals == std::u16string_view::npos) {
            document.warnings.push_back(lineLabel(lineNumber) +
                                        (current ? ": neither a section nor key=value, ignored"
                                                 : ": not in a section, ignored"));
            continue;
        }
        // Splits at the first "=", so the value may hold more of them: "Cmd=a=b" gives the key
        // "Cmd" and the value "a=b".
        std::u16string key(trimmed(line.substr(0, equals)));
        std::u16string_view value = trimmed(line.substr(equals + 1));
        if (const auto unquoted = withoutEnclosingQuotes(value); unquoted.size() != value.size()) {
            value = unquoted;
            if (!value.empty() && (isBlank(value.front()) || isBlank(value.back())))
                document.warnings.push_back(lineLabel(lineNumber) + ": the value of \"" + encodeUtf8(key) +
                                            "\" loses the blanks inside its quotes: embedded values are trimmed");
            // Blanks that the quotes protected go as well: " a " in quotes becomes a, after the
            // warning above.
            value = trimmed(value);
        }
        // known cannot be null here: current is set only under a header found in the table, and
        // each later complete header updates both.
        const auto spelt = std::find_if(known->keys.begin(), known->keys.end(),
                                        [&](const char16_t* k) { return equalsIgnoringAsciiCase(k, key); });
        if (spelt == known->keys.end()) {
            document.warnings.push_back(lineLabel(lineNumber) + ": \"" + encodeUtf8(key) +
                                        "\" is left out: not a key the launcher reads in [" + encodeUtf8(current->name) + "]");
            continue;
        }
        key = *spelt;
        // Looks through the joined section, so a key repeated under a second header of the same
        // name is caught too.
        const bool given = std::any_of(current->entries.begin(), current->entries.end(),
                                       [&](const auto& e) { return equalsIgnoringAsciiCase(e.key, key); });
        if (given) {
            document.warnings.push_back(lineLabel(lineNumber) + ": \"" + encodeUtf8(key) +
                                        "\" given again in [" + encodeUtf8(current->name) + "]: the first counts");
            continue;
        }
        current->entries.push_back({std::move(key), std::u16string(value)});
    }
    // A section that nothing is left in is not embedded either.
    std::erase_if(document.sections, [](const SettingsSection& section) { return section.entries.empty(); });
    return document;
}

// Writes names and values as they are, without quotes or escapes, so none may hold a line break.
// Text from the reader cannot, as it was split at line ends; values given to set are the caller's
// concern. A document without sections gives an empty text.
std::u16string embeddedSettingsText(const SettingsDocument& document) {
    std::u16string text;
    for (const auto& section : document.sections) {
        text += u"[" + section.name + u"]\r\n";
        for (const auto& entry : section.entries) text += entry.key + u"=" + entry.value + u"\r\n";
    }
    return text;
}

} // namespace brand
