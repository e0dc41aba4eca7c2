/*
 * Tests how a command line is split into arguments and how an argument is looked up in a list. A
 * table of cases runs through parseCommandLineText, which drops the program name. The tests behind
 * it call splitArguments directly, which keeps the first piece and appends to the list it is
 * given.
 */
#include "core/arguments.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t Q = L'"';

std::wstring quoted(std::wstring text) {
    for (auto& c : text)
        if (c == L'`') c = Q;  // ` stands for a double quote in the tables below
    return text;
}

struct CommandLineCase {
    const wchar_t* commandLine;
    std::vector<std::wstring> expected;
};

class CommandLineSplitting : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineSplitting, YieldsTheArgumentsWithoutTheProgramName) {
    ArgumentList arguments;
    // The input and the expected values both go through quoted, so a backquote in either column
    // means a double quote.
    parseCommandLineText(quoted(GetParam().commandLine), arguments);
    std::vector<std::wstring> expected;
    for (const auto& e : GetParam().expected) expected.push_back(quoted(e));
    EXPECT_EQ(arguments, expected);
}

// The cases fix rules that differ from the usual C runtime ones. A quote opens only at the start
// of an argument, so a`b c` splits into a`b and c`. A closing quote ends the argument even with no
// space behind it, and an unclosed one runs to the end. A backslash does not escape a quote, and a
// tab inside the text does not separate. An unquoted program name ends at its first space, which
// leaves Files\app.exe as an argument.
INSTANTIATE_TEST_SUITE_P(
    Examples, CommandLineSplitting,
    testing::Values(
        CommandLineCase{L"`C:\\Apps\\app.exe` a b", {L"a", L"b"}},
        CommandLineCase{L"app.exe `x y` z", {L"x y", L"z"}},
        CommandLineCase{L"app.exe `x y`z", {L"x y", L"z"}},
        CommandLineCase{L"app.exe a`b c`", {L"a`b", L"c`"}},
        CommandLineCase{L"app.exe ``", {L""}},
        CommandLineCase{L"app.exe `abc", {L"abc"}},
        CommandLineCase{L"app.exe a\tb", {L"a\tb"}},
        CommandLineCase{L"app.exe C:\\dir\\", {L"C:\\dir\\"}},
        // edge cases
        CommandLineCase{L"app.exe", {}},
        CommandLineCase{L"", {}},
        CommandLineCase{L"   \t ", {}},
        CommandLineCase{L"C:\\Program Files\\app.exe x", {L"Files\\app.exe", L"x"}},
        CommandLineCase{L" \t app.exe   a    b \t\r\n", {L"a", L"b"}},
        CommandLineCase{L"app.exe a `", {L"a", L""}},
        CommandLineCase{L"app.exe `a b  c", {L"a b  c"}},
        CommandLineCase{L"app.exe `a\\` b", {L"a\\", L"b"}},
        CommandLineCase{L"app.exe `` `` x", {L"", L"", L"x"}},
        CommandLineCase{L"app.exe a\\\\`b", {L"a\\\\`b"}},
        CommandLineCase{L"`app.exe`x", {L"x"}},
        CommandLineCase{L"app.exe \u00e9t\u00e9 \u65e5\u672c", {L"\u00e9t\u00e9", L"\u65e5\u672c"}}));

TEST(SplitArguments, AppendsBehindWhatTheListHolds) {
    // The list starts non-empty to show that earlier entries are kept and stay in front.
    ArgumentList arguments{L"first"};
    splitArguments(L"-a \"b c\"", arguments);
    EXPECT_EQ(arguments, (ArgumentList{L"first", L"-a", L"b c"}));
}

TEST(SplitArguments, KeepsTheFirstPieceAndLeadingEmptyQuotes) {
    // Only parseCommandLine drops a program name; "Cmd" text keeps everything.
    ArgumentList arguments;
    splitArguments(L"\"\" x", arguments);
    EXPECT_EQ(arguments, (ArgumentList{L"", L"x"}));
}

TEST(SplitArguments, EmptyTextAppendsNothing) {
    ArgumentList arguments;
    splitArguments(L"", arguments);
    EXPECT_TRUE(arguments.empty());
}

TEST(SplitArguments, LeadingSpacesOfTextGiveAnEmptyFirstArgument) {
    // The rule looks at position 0 as is: a space there ends an empty piece.
    ArgumentList arguments;
    // The same leading blank before a program name adds no argument in the table above; text given
    // straight to splitArguments is not trimmed at the front.
    splitArguments(L" a", arguments);
    EXPECT_EQ(arguments, (ArgumentList{L"", L"a"}));
}

TEST(ContainsArgument, ComparesWholeElementsCaseSensitively) {
    // Both entries are near misses: a prefix match would wrongly find -nosplash in the first, and
    // one that ignores the switch character would find it in the second.
    const ArgumentList arguments{L"-nosplashx", L"/nosplash"};
    EXPECT_TRUE(containsArgument(arguments, L"/nosplash"));
    EXPECT_FALSE(containsArgument(arguments, L"-nosplash"));
    EXPECT_FALSE(containsArgument(arguments, L"/NoSplash"));
}

} // namespace
