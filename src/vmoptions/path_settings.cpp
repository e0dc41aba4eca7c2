// The settings that name files for the VM: the pieces of "Class Path" and
// "Module Path", and "Main Jar", each resolved as a class path entry is;
// and the names of those files in the form the VM can be given them.
#include "core/launcher.h"

#include "config/settings_lists.h"
#include "platform/files.h"
#include "platform/text.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

#include <algorithm>

namespace {

constexpr wchar_t kSeparator = platform::kPathListSeparator;

// How many names an entry added to the path text: each ends with the separator.
std::size_t namesAdded(const std::wstring& paths, std::size_t lengthBefore) {
    return static_cast<std::size_t>(
        std::count(paths.begin() + static_cast<std::ptrdiff_t>(lengthBefore), paths.end(), kSeparator));
}

// Absolute entries without a wildcard are taken as written, without
// looking for them.
bool isSearched(const std::wstring& entry) {
    return entry.find(L'*') != std::wstring::npos || isRelativeClassPathEntry(entry);
}

} // namespace

std::wstring Launcher::expandPathSetting(const std::wstring& value, const wchar_t* section, const wchar_t* key,
                                         const char* topic) {
    std::wstring paths;
    for (std::wstring& piece : splitSettingsList(value)) {
        expandEnvironmentVariables(piece);
        const std::size_t lengthBefore = paths.size();
        const bool searched = isSearched(piece);
        if (searched) {
            expandClassPathEntry(piece, paths);
        } else {
            paths += piece;
            paths += kSeparator;
        }
        if (record.enabled())
            record.note(topic, {RecordFact::setting("entry", piece, record.isEmbedded(section, key)),
                                {"searched", searched}, {"names", namesAdded(paths, lengthBefore)}});
    }
    return paths;
}

std::wstring Launcher::resolveMainJar(const std::wstring& entry) {
    std::wstring jar = entry;
    expandEnvironmentVariables(jar);
    std::wstring path = jar;
    const bool searched = isSearched(jar);
    std::size_t names = 1;
    if (searched) {
        std::wstring found;
        expandClassPathEntry(jar, found);
        names = namesAdded(found, 0);
        // Nothing there: the runtime's helper is given the place the jar was
        // looked for, so that what is missing is named.
        if (names > 0)
            path = found.substr(0, found.find(kSeparator));
        else if (const auto search = classPathSearch(jar, [this] { return launcherDirectory(); }))
            path = search->pattern;
    }
    if (record.enabled()) {
        const bool embedded = record.isEmbedded(L"Java Runtime Environment", L"Main Jar");
        record.note("main jar", {RecordFact::setting("entry", jar, embedded), {"searched", searched},
                                 {"names", names}, RecordFact::setting("path", path, embedded)});
    }
    return path;
}

std::wstring Launcher::withinCodePage(const std::wstring& paths, const wchar_t* section, const wchar_t* key) const {
    if (platform::isThreadAnsiText(paths)) return paths;
    std::wstring result;
    result.reserve(paths.size());
    std::size_t start = 0;
    while (start <= paths.size()) {
        const std::size_t end = std::min(paths.find(kSeparator, start), paths.size());
        const std::wstring entry = paths.substr(start, end - start);
        if (platform::isThreadAnsiText(entry)) {
            result += entry;
        } else {
            const auto shortName = platform::shortPathName(entry);
            const bool usable = shortName && platform::isThreadAnsiText(*shortName);
            result += usable ? *shortName : entry;
            if (record.enabled()) {
                const bool embedded = section && record.isEmbedded(section, key);
                record.note("name beyond the code page",
                            {RecordFact::setting("entry", entry, embedded), {"from", key},
                             usable ? RecordFact::setting("short-name", *shortName, embedded)
                                    : RecordFact("short-name", "none")});
            }
        }
        if (end == paths.size()) break;
        result += kSeparator;
        start = end + 1;
    }
    return result;
}
