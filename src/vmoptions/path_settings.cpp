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

Marked<std::wstring> Launcher::expandPathSetting(const Marked<std::wstring>& value, const char* topic) {
    std::wstring paths;
    for (std::wstring& piece : splitSettingsList(value.value)) {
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
            record.note(topic, {{"entry", madeOf(piece, value)},
                                {"searched", searched},
                                {"names", namesAdded(paths, lengthBefore)}});
    }
    return madeOf(std::move(paths), value);
}

Marked<std::wstring> Launcher::resolveMainJar(const Marked<std::wstring>& entry) {
    std::wstring jar = entry.value;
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
    if (record.enabled())
        record.note("main jar", {{"entry", madeOf(jar, entry)},
                                 {"searched", searched},
                                 {"names", names},
                                 {"path", madeOf(path, entry)}});
    return madeOf(std::move(path), entry);
}

Marked<std::wstring> Launcher::withinCodePage(const Marked<std::wstring>& paths, const wchar_t* key) const {
    if (platform::isThreadAnsiText(paths.value)) return paths;
    std::wstring result;
    result.reserve(paths.value.size());
    std::size_t start = 0;
    while (start <= paths.value.size()) {
        const std::size_t end = std::min(paths.value.find(kSeparator, start), paths.value.size());
        const std::wstring entry = paths.value.substr(start, end - start);
        if (platform::isThreadAnsiText(entry)) {
            result += entry;
        } else {
            const auto shortName = platform::shortPathName(entry);
            const bool usable = shortName && platform::isThreadAnsiText(*shortName);
            result += usable ? *shortName : entry;
            if (record.enabled())
                record.note("name beyond the code page",
                            {{"entry", madeOf(entry, paths)},
                             {"from", key},
                             usable ? RecordFact("short-name", *shortName).withheldIf(paths.embedded)
                                    : RecordFact("short-name", "none")});
        }
        if (end == paths.value.size()) break;
        result += kSeparator;
        start = end + 1;
    }
    return madeOf(std::move(result), paths);
}
