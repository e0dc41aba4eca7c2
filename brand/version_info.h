#pragma once
// Version information (VS_VERSIONINFO): the numbers of VS_FIXEDFILEINFO and
// the strings of one string table in US English, Unicode.

#include "bytes.h"
#include "result.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brand {

using VersionNumbers = std::array<std::uint16_t, 4>;

// "2", "2.5", "2.5.1.4" or "2.5.1-beta": up to four numbers of 0 to 65535
// separated by ".", each part's leading digits counting; missing parts are 0.
[[nodiscard]] Result<VersionNumbers> parseVersionNumbers(const std::string& text);

struct VersionInfo {
    VersionNumbers fileVersion{};
    VersionNumbers productVersion{};
    // In the order they are written: "CompanyName", "FileDescription", ...
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// The RT_VERSION data: the fixed part as an application for Windows NT, and
// the strings under "040904B0" with the translation 0x0409, 1200.
[[nodiscard]] Bytes versionResource(const VersionInfo& info);

} // namespace brand
