#pragma once
// Path texts of the launch: where a path is cut into its folder and name,
// the folders of the chosen runtime derived from its JVM library
// (home\bin\<kind>\jvm.dll), and the class path's distinction between
// relative and absolute entries. Windows takes "/" as a separator as it
// takes "\", so vendors write lib/*.jar as often as lib\*.jar: every cut
// here takes either.

#include <functional>
#include <optional>
#include <string>

[[nodiscard]] constexpr bool isPathSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }
// Whether the text begins with two separators: a network path (\\server\share).
[[nodiscard]] bool beginsWithTwoSeparators(const std::wstring& path);

// The text ahead of the last separator; unchanged when there is none.
[[nodiscard]] std::wstring cutBeforeLastSeparator(const std::wstring& path);
// The text up to and including the last separator; empty when there is none.
[[nodiscard]] std::wstring throughLastSeparator(const std::wstring& path);

// C:\Java\jre for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring javaHomeOf(const std::wstring& jvmLibraryPath);
// C:\Java\jre\bin for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring runtimeBinFolderOf(const std::wstring& jvmLibraryPath);
// C:\Java\jre\lib for C:\Java\jre\bin\server\jvm.dll.
[[nodiscard]] std::wstring runtimeLibFolderOf(const std::wstring& jvmLibraryPath);

// Relative to the launcher's folder: shorter than two characters, or begun
// neither by a drive ("X:") nor by two separators (a network path).
[[nodiscard]] bool isRelativeClassPathEntry(const std::wstring& entry);

// Where a class path entry that is searched is looked for, and what goes
// ahead of each name the search returns: the launcher's folder (with its
// trailing backslash, asked for only here) and the entry for a relative one,
// one leading separator dropped, each cut at its last separator; the entry
// as written for an absolute one. nullopt for a relative entry that is
// nothing but that separator.
struct ClassPathSearch {
    std::wstring pattern;
    std::wstring namePrefix;
};
[[nodiscard]] std::optional<ClassPathSearch> classPathSearch(
    const std::wstring& entry, const std::function<std::wstring()>& launcherDirectory);
