#pragma once
// The version bounds of the settings "Minimum Version" and "Maximum Version":
// exactly "any" stands for no bound, every part given; any other text is
// parsed with the bound's fill value (a failed parse gives 0.0.0.0, count 0).

#include "discovery/runtime_version.h"

#include <string>

[[nodiscard]] RuntimeVersion minimumVersionSetting(const std::wstring& value);
[[nodiscard]] RuntimeVersion maximumVersionSetting(const std::wstring& value);
