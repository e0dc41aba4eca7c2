#pragma once
// Standard error of the console form, where its messages go.

#include <string>

namespace platform {

// Writes the text to the process's standard error: WriteConsoleW when it is
// a console, which shows every character whatever the console's code page;
// UTF-8 when it is a file or a pipe. Nothing when the process has no
// standard error; a failed write is not reported.
void writeStandardError(const std::wstring& text);

} // namespace platform
