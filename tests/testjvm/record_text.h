#pragma once
// The one text encoding shared by the test JVM library's script and record
// files and by the tests that write and read them: UTF-8, one entry a line,
// fields separated by tabs. Inside a field a backslash escapes: \\ \t \n \r,
// and \uXXXX for any other control character and for a lone surrogate, so
// that every UTF-16 text (an argument array, a stack trace) survives the
// round trip unit for unit.

#include <string>
#include <vector>

namespace testjvm {

// Text of the Windows build: UTF-16 in std::wstring.
[[nodiscard]] std::string escapeField(const std::wstring& text);
[[nodiscard]] std::wstring unescapeField(const std::string& field);

// Splits a line (without its line end) at tabs; an empty line gives one
// empty field.
[[nodiscard]] std::vector<std::string> splitFields(const std::string& line);

// Plain conversions without escapes; invalid UTF-8 becomes U+FFFD.
[[nodiscard]] std::string toUtf8(const std::wstring& text);
[[nodiscard]] std::wstring fromUtf8(const std::string& text);

} // namespace testjvm
