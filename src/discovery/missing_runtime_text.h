#pragma once
// The console form's text in place of the "JRE Not Found" dialog: what the
// dialog says, and how to name a runtime already installed where the dialog
// would let the user browse for it.

#include <string>

// The missing-runtime message with the download address behind it, then
// the hint where "JRE Path" goes (message 240 with the settings file), when
// there is one: each line ended by a line feed.
[[nodiscard]] std::wstring missingRuntimeText(const std::wstring& message, const std::wstring& downloadAddress,
                                              const std::wstring& runtimePathHint);
