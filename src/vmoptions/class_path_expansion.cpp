#include "core/launcher.h"

#include "config/settings_paths.h"
#include "platform/files.h"
#include "vmoptions/path_rules.h"

std::wstring Launcher::launcherDirectory() const {
    return throughLastSeparator(executablePath(messageOwner()).value_or(std::wstring()));
}

void Launcher::expandClassPathEntry(const std::wstring& entry, std::wstring& classPath) {
    std::wstring pattern;
    std::wstring namePrefix;
    if (isRelativeClassPathEntry(entry)) {
        const std::wstring relativePart = !entry.empty() && isPathSeparator(entry.front()) ? entry.substr(1) : entry;
        if (relativePart.empty()) return;
        const std::wstring directory = launcherDirectory();
        pattern = directory + relativePart;
        namePrefix = directory + throughLastSeparator(relativePart);
    } else {
        pattern = entry;
        namePrefix = throughLastSeparator(entry);
    }
    // Every match in the order the search returns it, "." and ".." included:
    // nothing is sorted, filtered or removed as a duplicate.
    platform::forEachDirectoryMatch(pattern, [&](const std::wstring& name) {
        classPath += namePrefix;
        classPath += name;
        classPath += platform::kPathListSeparator;
    });
}
