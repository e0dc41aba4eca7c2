#pragma once
// What a runtime states of itself in the "release" file of its home: 8-bit
// text, one KEY="value" per line, such as JAVA_VERSION="17.0.15" or
// JVM_VARIANT="Openj9".

#include "discovery/runtime_version.h"

#include <optional>
#include <string>
#include <string_view>

// The release file of the Java home (with or without its trailing
// separator); empty when it cannot be read. A release file holds a few
// hundred bytes: no more than 64 KiB of it are read.
[[nodiscard]] std::string releaseFileText(const std::wstring& javaHome);

// The value of the key's line, without its quotes and trailing blanks;
// nullopt when the text has no such line.
[[nodiscard]] std::optional<std::string_view> releaseValue(std::string_view releaseText, std::string_view key);

// The value of the JAVA_VERSION line; nullopt when the text has no such
// line, an empty value or one beyond ASCII.
[[nodiscard]] std::optional<std::wstring> releaseJavaVersion(std::string_view releaseText);

// The feature release a version names: 1.8.0_392 and 8.0.392 give 8, 17.0.15
// gives 17; 0 for a version without digits.
[[nodiscard]] int featureRelease(const RuntimeVersion& version);
