#pragma once
// The tokens of "Virtual Machine Parameters": options separated by spaces,
// double quotes grouping text that holds spaces.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The index at which the token starting at start ends: the first space
// (U+0020 only) outside a quoted section, or the text's length. A quoted
// section runs from a double quote to the next one; a quote directly after
// the closing one belongs to the closing. A quote without a later partner
// opens no section.
[[nodiscard]] std::size_t findTokenEnd(const std::wstring& text, std::size_t start);

// The tokens of the text in their written order, quotes still in them; runs
// of spaces between tokens and at either end yield no empty token.
[[nodiscard]] std::vector<std::wstring> splitVmParameters(const std::wstring& text);

// Removes the quotes that pair up: each quote with the next one, where a
// doubled closing quote leaves its first half in the text as a literal quote.
// A quote without a later partner stays, as do all quotes after it.
void unquoteToken(std::wstring& token);

// The java command takes the module system's options also as two
// arguments, "--add-opens X", and hands the VM the one option
// "--add-opens=X", which is the only form the VM accepts. For a token that,
// unquoted, is the name of such an option (--add-opens, --add-exports,
// --add-reads, --add-modules, --limit-modules, --enable-native-access,
// --patch-module, --module-path or its short form -p,
// --upgrade-module-path): the option's name as it goes before the "=".
[[nodiscard]] std::optional<std::wstring> separatedOptionName(const std::wstring& token);
