#pragma once
// Which JVM library of a Java home is loaded, whether a folder is a Java
// runtime at all, and whether a library is a 32-bit one. Homes are always
// passed with a trailing "\". The home a chosen library belongs to is
// derived by javaHomeOf (vmoptions/path_rules.h).

#include "discovery/jvm_type.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// IMAGE_FILE_MACHINE_I386, the Machine of a 32-bit x86 image.
inline constexpr std::uint16_t kMachineI386 = 0x014C;

// The Machine field of the PE image the memory holds; nullopt when it holds
// none. Every offset is checked against the size before it is read, so a
// truncated or damaged file is simply no image.
[[nodiscard]] std::optional<std::uint16_t> imageMachine(const std::uint8_t* image, std::size_t size);

// Whether the memory holds a PE image for 32-bit x86 (Machine 0x014C).
[[nodiscard]] bool isI386Image(const std::uint8_t* image, std::size_t size);

// Whether the file is such an image; false when it cannot be opened, mapped
// or read as one.
[[nodiscard]] bool isI386Library(const std::wstring& path);

// Whether this build cannot load the library into its own process: a 32-bit
// one for the 64-bit launcher, one for any other processor than 32-bit x86
// for the 32-bit launcher. False for a file that cannot be read as an image;
// loading it tells.
[[nodiscard]] bool isOtherArchitectureLibrary(const std::wstring& path);
