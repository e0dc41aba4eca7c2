#pragma once
// The version of a runtime whose installer writes it beside the home, as
// the installers of Azul Zulu and BellSoft Liberica do: their subkey names
// (zulu-17, jdk-11) carry the feature release alone.

#include "discovery/runtime_version.h"

#include <cstdint>
#include <optional>
#include <string>

// The values of the runtime's subkey; a number may be written as REG_DWORD
// or as text.
struct InstallerVersionValues {
    std::optional<std::wstring> currentVersion;  // "CurrentVersion": the whole version, 17.0.8.1
    std::optional<std::uint32_t> majorVersion;   // "MajorVersion": 17
    std::optional<std::uint32_t> minorVersion;   // "MinorVersion": 0
    std::optional<std::uint32_t> patchVersion;   // "PatchVersion": 8 (Liberica's alone)
};

// The version the values give, in the classic form of vendor versions (8.0.392
// as 1.8.0.392): "CurrentVersion" when it holds a digit, else "MajorVersion",
// "MinorVersion" and "PatchVersion" when all three are there. nullopt when
// they give none, or one of another feature release than the subkey's name
// (a value that names another release is not this runtime's version).
[[nodiscard]] std::optional<RuntimeVersion> installerVersion(const InstallerVersionValues& values,
                                                             const RuntimeVersion& nameVersion);
