/*
 * Turns the text of a version setting into a bound, with a fill value that differs between minimum
 * and maximum.
 */
#include "config/settings_versions.h"

namespace {

RuntimeVersion versionBound(const std::wstring& value, std::int32_t fill) {
    if (value == L"any") return RuntimeVersion{{fill, fill, fill, fill}, 4};
    return parseRuntimeVersion(value, fill).version;
}

} // namespace

RuntimeVersion minimumVersionSetting(const std::wstring& value) { return versionBound(value, 0); }
RuntimeVersion maximumVersionSetting(const std::wstring& value) { return versionBound(value, 65535); }
