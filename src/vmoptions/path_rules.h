#pragma once
// Path texts of the VM options: the folders of the chosen runtime, derived
// from its JVM library (home\bin\<kind>\jvm.dll), and the class path's
// distinction between relative and absolute entries.

#include <functional>
#include <optional>
#include <string>

// The text ahead of the last backslash; unchanged when there is none.
[[nodiscard]] std::wstring cutBeforeLastBackslash(const std::wstring& path);
// The text up to and including the last backslash; empty when there is none.
[[nodiscard]] std::wstring throughLastBackslash(const std::wstring& path);

// C:\Java\jre for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring javaHomeOf(const std::wstring& jvmLibraryPath);
// C:\Java\jre\bin for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring runtimeBinFolderOf(const std::wstring& jvmLibraryPath);
// C:\Java\jre\lib for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring runtimeLibFolderOf(const std::wstring& jvmLibraryPath);

// Relative to the launcher's folder: shorter than two characters, or begun
// neither by a drive ("X:") nor by two backslashes (a network path).
[[nodiscard]] bool isRelativeClassPathEntry(const std::wstring& entry);

// Where a class path entry that is searched is looked for, and what goes
// ahead of each name the search returns: the launcher's folder (with its
// trailing backslash, asked for only here) and the entry for a relative one,
// one leading backslash dropped; the entry as written for an absolute one.
// nullopt for a relative entry that is nothing but that backslash.
struct ClassPathSearch {
    std::wstring pattern;
    std::wstring namePrefix;
};
[[nodiscard]] std::optional<ClassPathSearch> classPathSearch(
    const std::wstring& entry, const std::function<std::wstring()>& launcherDirectory);
