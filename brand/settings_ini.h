#pragma once
// The vendor's INI file of settings to embed, read with the rules the
// Windows profile functions apply to the settings file beside the executable,
// and the text the launcher parses from the executable's resource.

#include "bytes.h"
#include "code_pages.h"
#include "result.h"

#include <string>
#include <vector>

namespace brand {

struct SettingsEntry {
    std::u16string key;
    std::u16string value;
};

struct SettingsSection {
    std::u16string name;
    std::vector<SettingsEntry> entries;
};

struct SettingsDocument {
    std::vector<SettingsSection> sections;
    // What the vendor should know: lines ignored, names the launcher does not
    // read there (and which are left out), duplicates. They name sections, keys and lines, never
    // values.
    std::vector<std::string> warnings;

    [[nodiscard]] std::size_t keyCount() const;
    // The entry's value, or nullptr.
    [[nodiscard]] const std::u16string* value(std::u16string_view section, std::u16string_view key) const;
    void set(const std::u16string& section, const std::u16string& key, const std::u16string& value);
};

// UTF-8 (with or without byte-order mark), UTF-16 (with byte-order mark), or
// ANSI text in the given single-byte code page (code_pages.h) when the file
// has no byte-order mark. Lines end at CR LF, LF or CR. "[Name]" starts a section, "key=value"
// adds to it; names and values lose their outer blanks, a value one pair of
// enclosing quotes; lines starting with ";" or "#" are comments. The section
// and key names the launcher reads are written as it asks for them, since
// the embedded table is looked up letter case and all. What the launcher
// never reads from the embedded layer (sections it reads from the file beside
// the executable only, companion sections, unknown sections and keys) is left
// out, with a warning. A section given twice is one; of a key given twice the
// first counts.
[[nodiscard]] Result<SettingsDocument> readSettingsIni(std::span<const std::uint8_t> file,
                                                       unsigned codePage = kUtf8CodePage);

// The upgrade code as the launcher reads it from "Upgrade Code" of the
// settings file: without the blanks at either end and the one pair of
// enclosing quotes that the profile functions drop. Fails, naming the cause,
// for a code that is empty then, holds a line end, or is not printable ASCII
// (the launcher reads it in the user's ANSI code page).
[[nodiscard]] Result<std::string> upgradeCodeAsTheLauncherReadsIt(const std::string& given);

// A value without the one pair of enclosing quotes (" or ') that the profile
// functions remove.
[[nodiscard]] std::u16string_view withoutEnclosingQuotes(std::u16string_view value);

// The settings as the launcher's embedded parser reads them: "[Name]" and
// "key=value" lines ended by CR LF.
[[nodiscard]] std::u16string embeddedSettingsText(const SettingsDocument& document);

} // namespace brand
