#pragma once
// The launcher's own command-line arguments and its splitting rule: only the
// space separates, a double quote matters only at the start of an argument,
// backslashes have no special meaning.

#include <string>
#include <vector>

// The launcher's arguments without the program name. Duplicates and empty
// arguments are kept.
using ArgumentList = std::vector<std::wstring>;

// Appends the arguments found in text, in order.
void splitArguments(const std::wstring& text, ArgumentList& arguments);

// Splits a whole command line as the process received it and drops the first
// piece, taken to be the program name.
void parseCommandLineText(const std::wstring& commandLine, ArgumentList& arguments);

// parseCommandLineText over GetCommandLineW.
void parseCommandLine(ArgumentList& arguments);

[[nodiscard]] bool containsArgument(const ArgumentList& arguments, const std::wstring& argument);
