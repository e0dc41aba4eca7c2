#pragma once
// Version information (VS_VERSIONINFO): the numbers of VS_FIXEDFILEINFO and
// the strings of one string table in US English, Unicode.

#include "bytes.h"
#include "result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brand {

using VersionNumbers = std::array<std::uint16_t, 4>;

// A version as the vendor gives it: up to four numbers of 0 to 65535, and
// the text that the version strings show.
struct VersionText {
    VersionNumbers numbers{};
    std::string text;
};

// "2", "2.5", "2.5.1.4" or "2.5.1-beta": numbers separated by ".", anything
// behind the last one belonging to the text alone; or the form of a resource
// script, "2,5,1,4" (blanks after the commas allowed), whose text is then
// "2.5.1.4". Missing parts are 0; blanks at either end go.
[[nodiscard]] Result<VersionText> parseVersion(const std::string& text);

struct VersionInfo {
    VersionNumbers fileVersion{};
    VersionNumbers productVersion{};
    // In the order they are written: "CompanyName", "FileDescription", ...
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// What the vendor asks to change in the version information: whatever is not
// named here is kept as the executable has it.
struct VersionChange {
    std::optional<VersionNumbers> fileVersion;
    std::optional<VersionNumbers> productVersion;
    std::vector<std::pair<std::u16string, std::u16string>> strings;  // set, or added in this order
};

// The executable's version information (none when it has none) with the change.
[[nodiscard]] VersionInfo changedVersion(const std::optional<VersionInfo>& old, const VersionChange& change);

// The numbers and the strings of the first string table of RT_VERSION data,
// in their order; fails for data that is not VS_VERSIONINFO.
[[nodiscard]] Result<VersionInfo> readVersionResource(std::span<const std::uint8_t> data);

// The RT_VERSION data: the fixed part as an application for Windows NT, and
// the strings under "040904B0" with the translation 0x0409, 1200.
[[nodiscard]] Bytes versionResource(const VersionInfo& info);

} // namespace brand
