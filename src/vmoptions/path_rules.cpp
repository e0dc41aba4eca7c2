#include "vmoptions/path_rules.h"

std::wstring cutBeforeLastBackslash(const std::wstring& path) {
    const auto separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? path : path.substr(0, separator);
}

std::wstring throughLastBackslash(const std::wstring& path) {
    const auto separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring runtimeBinFolderOf(const std::wstring& jvmLibraryPath) {
    return cutBeforeLastBackslash(cutBeforeLastBackslash(jvmLibraryPath));
}

std::wstring javaHomeOf(const std::wstring& jvmLibraryPath) {
    return cutBeforeLastBackslash(runtimeBinFolderOf(jvmLibraryPath));
}

std::wstring runtimeLibFolderOf(const std::wstring& jvmLibraryPath) {
    return throughLastBackslash(runtimeBinFolderOf(jvmLibraryPath)) + L"lib";
}

bool isRelativeClassPathEntry(const std::wstring& entry) {
    if (entry.size() < 2) return true;
    return entry[1] != L':' && entry.compare(0, 2, L"\\\\") != 0;
}

std::optional<ClassPathSearch> classPathSearch(const std::wstring& entry,
                                               const std::function<std::wstring()>& launcherDirectory) {
    if (!isRelativeClassPathEntry(entry)) return ClassPathSearch{entry, throughLastBackslash(entry)};
    const std::wstring relativePart = entry.starts_with(L'\\') ? entry.substr(1) : entry;
    if (relativePart.empty()) return std::nullopt;
    const std::wstring directory = launcherDirectory();
    return ClassPathSearch{directory + relativePart, directory + throughLastBackslash(relativePart)};
}
