#pragma once
// Java runtime version numbers as written in registry key names and settings.

#include <array>
#include <cstdint>
#include <string>

struct RuntimeVersion {
    std::array<std::int32_t, 4> parts{};
    // Digit groups read: 1 to 4, 5 for more than four, 0 after a failed parse.
    std::int32_t count = 0;
};

struct ParsedRuntimeVersion {
    RuntimeVersion version;
    bool ok = false;
};

// Parts not given take the fill value.
[[nodiscard]] ParsedRuntimeVersion parseRuntimeVersion(const std::wstring& text, std::int32_t fill);
[[nodiscard]] std::wstring formatRuntimeVersion(const RuntimeVersion& version);
[[nodiscard]] int compareRuntimeVersions(const RuntimeVersion& a, const RuntimeVersion& b);
[[nodiscard]] bool isUnsetVersion(const RuntimeVersion& version);
[[nodiscard]] bool isWithinBounds(const RuntimeVersion& version, const RuntimeVersion& minimum,
                                  const RuntimeVersion& maximum);
[[nodiscard]] bool matchesPreferredVersion(const RuntimeVersion& candidate, const RuntimeVersion& preferred);

// Today's vendors name Java 8 and earlier by the release alone (8.0.392.8,
// zulu-8, jdk-8) where the classic keys and the settings write 1.8
// (1.8.0_392): a first part of 2 to 8 becomes 1.N with the other parts
// shifted behind it (the last one goes), 8.0.392.8 giving 1.8.0.392. Java 9
// and later, and a first part of 1 (already written 1.N), are kept.
[[nodiscard]] RuntimeVersion classicFormOfVendorVersion(const RuntimeVersion& version);
