#pragma once
// Which JVM library of a Java home is loaded, whether a folder is a Java
// runtime at all, and whether a library is a 32-bit one. Homes are always
// passed with a trailing "\". The home a chosen library belongs to is
// derived by javaHomeOf (vmoptions/path_rules.h).

#include "discovery/jvm_type.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first library that exists, in the order bin\server (for Server and
// FavorServer only), bin\client, bin\classic, bin\hotspot, bin\server,
// bin\jrockit; Server accepts bin\server alone. Empty when none exists;
// serverVm is written only when a library is found.
[[nodiscard]] std::wstring resolveJvmLibrary(const std::wstring& javaHome, JvmType type, bool& serverVm);

// Whether folder + "bin\java.dll" exists.
[[nodiscard]] bool isJavaRuntimeFolder(const std::wstring& folder);

// The text with "\" appended unless it is empty or ends with a separator.
[[nodiscard]] std::wstring withTrailingSeparator(std::wstring path);

// Whether this is the 32-bit build, launcher32.exe: the paired executable of
// the 64-bit launcher. It loads 32-bit runtimes in its own process, its
// native registry view is the 32-bit one, and it has no paired executable of
// its own, so that a settings file shared by both never makes it start one.
inline constexpr bool kThirtyTwoBitLauncher = sizeof(void*) == 4;

// Whether the memory holds a PE image for 32-bit x86 (Machine 0x014C). Every
// offset is checked against the size before it is read, so a truncated or
// damaged file is simply no such image.
[[nodiscard]] bool isI386Image(const std::uint8_t* image, std::size_t size);

// Whether the file is such an image; false when it cannot be opened, mapped
// or read as one.
[[nodiscard]] bool isI386Library(const std::wstring& path);
