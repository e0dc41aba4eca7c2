#include "core/launcher.h"

#include "config/settings_paths.h"
#include "platform/files.h"
#include "vmoptions/path_rules.h"

std::wstring Launcher::launcherDirectory() const {
    return throughLastBackslash(executablePath(messageOwner()).value_or(std::wstring()));
}

void Launcher::expandClassPathEntry(const std::wstring& entry, std::wstring& classPath) {
    std::wstring pattern;
    std::wstring namePrefix;
    if (isRelativeClassPathEntry(entry)) {
        const std::wstring relativePart = entry.starts_with(L'\\') ? entry.substr(1) : entry;
        if (relativePart.empty()) return;
        const std::wstring directory = launcherDirectory();
        pattern = directory + relativePart;
        namePrefix = directory + throughLastBackslash(relativePart);
    } else {
        pattern = entry;
        namePrefix = throughLastBackslash(entry);
    }
    // Every match in the order the search returns it, "." and ".." included:
    // nothing is sorted, filtered or removed as a duplicate.
    platform::forEachDirectoryMatch(pattern, [&](const std::wstring& name) {
        classPath += namePrefix;
        classPath += name;
        classPath += platform::kPathListSeparator;
    });
}
