#pragma once
// The version a runtime states of itself in the "release" file of its home:
// the line JAVA_VERSION="17.0.15" (8-bit text, one KEY=VALUE per line).

#include "discovery/runtime_version.h"

#include <optional>
#include <string>
#include <string_view>

// The value of the JAVA_VERSION line, without its quotes; nullopt when the
// text has no such line or an empty value.
[[nodiscard]] std::optional<std::wstring> releaseJavaVersion(std::string_view releaseText);

// The feature release a version names: 1.8.0_392 and 8.0.392 give 8, 17.0.15
// gives 17; 0 for a version without digits.
[[nodiscard]] int featureRelease(const RuntimeVersion& version);
