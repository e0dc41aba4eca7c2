#pragma once
// The runtime's own splash library, "splashscreen.dll" in the runtime's bin
// folder, and the switches that suppress every splash.

#include "core/arguments.h"

#include <string>

inline constexpr wchar_t kNativeSplashLibrary[] = L"splashscreen.dll";

// Whether the arguments hold "-nosplash" or "/nosplash" as a whole element,
// letter case counting. The switch stays in the arguments.
[[nodiscard]] bool isSplashSuppressed(const ArgumentList& arguments);

// Where a runtime keeps the library: the JVM library's path without its
// last two components (a text without a separator stays as it is), then a
// "\" unless it already ends in "\" or "/", then the file name. For
// <home>\bin\server\jvm.dll that is <home>\bin\<file name>. Empty when
// nothing is left of the path.
[[nodiscard]] std::wstring nativeSplashLibraryCandidate(const std::wstring& jvmLibraryPath,
                                                        const std::wstring& fileName);

// The candidate when FindFirstFileW finds it, otherwise empty.
[[nodiscard]] std::wstring nativeSplashLibraryPath(const std::wstring& jvmLibraryPath, const std::wstring& fileName);
