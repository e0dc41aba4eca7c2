#include "core/launcher.h"

#include "config/settings_paths.h"
#include "platform/files.h"
#include "vmoptions/path_rules.h"

std::wstring Launcher::launcherDirectory() const {
    return throughLastSeparator(executablePath(messageOwner()).value_or(std::wstring()));
}

void Launcher::expandClassPathEntry(const std::wstring& entry, std::wstring& classPath) {
    const auto search = classPathSearch(entry, [this] { return launcherDirectory(); });
    if (!search) return;
    // Every match in the order the search returns it, "." and ".." included:
    // nothing is sorted, filtered or removed as a duplicate.
    platform::forEachDirectoryMatch(search->pattern, [&](const std::wstring& name) {
        classPath += search->namePrefix;
        classPath += name;
        classPath += platform::kPathListSeparator;
    });
}
