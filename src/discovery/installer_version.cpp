/*
 * Works out a runtime's version from its installer's values and accepts it only if its feature
 * release matches that of the subkey's name. The whole version text is tried first, then the three
 * numbers.
 */
#include "discovery/installer_version.h"

#include "discovery/runtime_release.h"

#include <limits>

namespace {

std::optional<RuntimeVersion> fromParts(const InstallerVersionValues& values) {
    if (values.currentVersion) {
        const ParsedRuntimeVersion parsed = parseRuntimeVersion(*values.currentVersion, 0);
        // A text that does not parse is no failure yet: the numbers below are still tried.
        if (parsed.ok) return parsed.version;
    }
    if (!values.majorVersion || !values.minorVersion || !values.patchVersion) return std::nullopt;
    constexpr auto kLargest = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    // The parts are signed, so a larger DWORD such as 4294967295 would turn negative in the casts
    // below.
    if (*values.majorVersion > kLargest || *values.minorVersion > kLargest || *values.patchVersion > kLargest)
        return std::nullopt;
    RuntimeVersion version;
    version.parts = {static_cast<std::int32_t>(*values.majorVersion), static_cast<std::int32_t>(*values.minorVersion),
                     static_cast<std::int32_t>(*values.patchVersion), 0};
    version.count = 3;
    return version;
}

} // namespace

std::optional<RuntimeVersion> installerVersion(const InstallerVersionValues& values,
                                              const RuntimeVersion& nameVersion) {
    const auto written = fromParts(values);
    if (!written) return std::nullopt;
    const RuntimeVersion version = classicFormOfVendorVersion(*written);
    // Both sides take the classic form first, so that 8.0.392 is compared as 1.8.0.392.
    if (featureRelease(version) != featureRelease(classicFormOfVendorVersion(nameVersion))) return std::nullopt;
    return version;
}
