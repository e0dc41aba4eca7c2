#pragma once
// How switch and keyword values are compared. Some keys need the word exactly
// as written ("yes" for "Single Instance", "Output Append" and "Error Append";
// "service"; "true"), others take it in any letter case ("Yes" for "Failure
// Check", "Override WorkingDir", "Pair Return Code", "Embedded Jar" and
// "Preffer Native Splash Screen"; the "VM Provider" words).

#include <string>
#include <string_view>

// Equal to the word, ignoring the case of the letters A to Z only, so that
// the result does not depend on the user's locale.
[[nodiscard]] bool equalsIgnoringCase(std::wstring_view value, std::wstring_view word) noexcept;

// "Yes" in any letter case.
[[nodiscard]] inline bool isYesInAnyCase(std::wstring_view value) noexcept { return equalsIgnoringCase(value, L"Yes"); }
// "yes" exactly, lower case.
[[nodiscard]] inline bool isLowerCaseYes(std::wstring_view value) noexcept { return value == L"yes"; }
