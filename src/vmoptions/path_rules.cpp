/*
 * Cuts paths purely as text, without asking whether anything exists. The runtime's folders come
 * from repeated cuts at the last separator of the JVM library's path, and a class path entry
 * becomes a search pattern plus the folder text to put ahead of each name found.
 */
#include "vmoptions/path_rules.h"

#include <algorithm>

namespace {

std::size_t lastSeparator(const std::wstring& path) {
    const auto found = std::find_if(path.rbegin(), path.rend(), isPathSeparator);
    // The distance to rend counts the characters up to and including the separator, hence the 1
    // taken off: for "C:\a" it is 3, and the index is 2.
    return found == path.rend() ? std::wstring::npos : static_cast<std::size_t>(path.rend() - found) - 1;
}

} // namespace

bool beginsWithTwoSeparators(const std::wstring& path) {
    return path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1]);
}

std::wstring cutBeforeLastSeparator(const std::wstring& path) {
    const auto separator = lastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

std::wstring throughLastSeparator(const std::wstring& path) {
    const auto separator = lastSeparator(path);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring runtimeBinFolderOf(const std::wstring& jvmLibraryPath) {
    return cutBeforeLastSeparator(cutBeforeLastSeparator(jvmLibraryPath));
}

std::wstring javaHomeOf(const std::wstring& jvmLibraryPath) {
    return cutBeforeLastSeparator(runtimeBinFolderOf(jvmLibraryPath));
}

std::wstring runtimeLibFolderOf(const std::wstring& jvmLibraryPath) {
    // Keeps the separator that stood ahead of the bin folder and puts "lib" in the place of its
    // name.
    return throughLastSeparator(runtimeBinFolderOf(jvmLibraryPath)) + L"lib";
}

bool isRelativeClassPathEntry(const std::wstring& entry) {
    if (entry.size() < 2) return true;
    // A single leading separator still counts as relative, so "\lib\a.jar" is looked for below the
    // launcher's folder.
    return entry[1] != L':' && !beginsWithTwoSeparators(entry);
}

std::optional<ClassPathSearch> classPathSearch(const std::wstring& entry,
                                               const std::function<std::wstring()>& launcherDirectory) {
    if (!isRelativeClassPathEntry(entry)) return ClassPathSearch{entry, throughLastSeparator(entry)};
    // The launcher's folder already ends with a separator, so the entry's own is dropped. With
    // "C:\App\", both "lib\*.jar" and "\lib\*.jar" give the pattern "C:\App\lib\*.jar" and the
    // prefix "C:\App\lib\".
    const std::wstring relativePart = !entry.empty() && isPathSeparator(entry.front()) ? entry.substr(1) : entry;
    if (relativePart.empty()) return std::nullopt;
    const std::wstring directory = launcherDirectory();
    return ClassPathSearch{directory + relativePart, directory + throughLastSeparator(relativePart)};
}
