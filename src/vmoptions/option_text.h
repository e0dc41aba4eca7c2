#pragma once
// Text helpers of the VM options: the conversion to the thread's ANSI code
// page and the expansion of %NAME% references.

#include <string>

// WideCharToMultiByte with CP_THREAD_ACP; characters the code page cannot hold
// become its default character.
[[nodiscard]] std::string toAnsi(const std::wstring& text);

// Replaces %NAME% references of variables that exist, in place; references to
// variables that do not exist stay as written, and a text the platform cannot
// expand stays unchanged.
void expandEnvironmentVariables(std::wstring& text);
