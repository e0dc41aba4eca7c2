// The token rule of "Virtual Machine Parameters" and the removal of quotes.
#include "vmoptions/vm_parameter_tokens.h"

#include <gtest/gtest.h>

namespace {

// ` stands for a double quote in the tables below.
std::wstring quoted(std::wstring text) {
    for (auto& c : text)
        if (c == L'`') c = L'"';
    return text;
}

struct SplitCase {
    const wchar_t* value;
    std::vector<std::wstring> tokens;
};

class VmParameterSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(VmParameterSplitting, YieldsTheTokensWithTheirQuotes) {
    std::vector<std::wstring> expected;
    for (const auto& token : GetParam().tokens) expected.push_back(quoted(token));
    EXPECT_EQ(splitVmParameters(quoted(GetParam().value)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, VmParameterSplitting,
    testing::Values(
        SplitCase{L"-Xmx512m -Dx=1", {L"-Xmx512m", L"-Dx=1"}},
        SplitCase{L"`-Dapp.title=My App` -Xss1m", {L"`-Dapp.title=My App`", L"-Xss1m"}},
        SplitCase{L"-Ddir=`C:\\Program Files\\App`", {L"-Ddir=`C:\\Program Files\\App`"}},
        SplitCase{L"`say ``hi``` -Dy", {L"`say ``hi```", L"-Dy"}},
        // A quote without a later partner opens no section.
        SplitCase{L"-Da=`b -Db=c", {L"-Da=`b", L"-Db=c"}},
        // Only U+0020 separates.
        SplitCase{L"-Xmx1g\t-Dx=1", {L"-Xmx1g\t-Dx=1"}},
        SplitCase{L"-a\u00a0-b", {L"-a\u00a0-b"}},
        // A section closes at the next quote; text after it continues the token.
        SplitCase{L"-Dx=`a b`c d", {L"-Dx=`a b`c", L"d"}},
        // The quote right behind a closing quote belongs to the closing.
        SplitCase{L"-Dx=`a``b c`", {L"-Dx=`a``b", L"c`"}},
        SplitCase{L"-a    -b", {L"-a", L"-b"}},
        SplitCase{L"-a   ", {L"-a"}},
        // A companion-section value begins with a space: no empty option.
        SplitCase{L" -Xmx512m", {L"-Xmx512m"}},
        SplitCase{L"   ", {}},
        SplitCase{L"", {}},
        SplitCase{L"``", {L"``"}}));

TEST(FindTokenEnd, StartsWhereItIsToldAndStopsAtTheSpaceOutsideQuotes) {
    const std::wstring text = quoted(L"-a `b c` d");
    EXPECT_EQ(findTokenEnd(text, 0), 2u);
    EXPECT_EQ(findTokenEnd(text, 3), 8u);
    EXPECT_EQ(findTokenEnd(text, 9), text.size());
    EXPECT_EQ(findTokenEnd(text, text.size()), text.size());
}

struct UnquoteCase {
    const wchar_t* token;
    const wchar_t* expected;
};

class Unquoting : public testing::TestWithParam<UnquoteCase> {};

TEST_P(Unquoting, RemovesThePairedQuotes) {
    std::wstring token = quoted(GetParam().token);
    unquoteToken(token);
    EXPECT_EQ(token, quoted(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Unquoting,
    testing::Values(
        UnquoteCase{L"`-Dapp.title=My App`", L"-Dapp.title=My App"},
        UnquoteCase{L"-Ddir=`C:\\Program Files\\App`", L"-Ddir=C:\\Program Files\\App"},
        UnquoteCase{L"`say ``hi```", L"say `hi`"},
        UnquoteCase{L"-Da=`b", L"-Da=`b"},
        UnquoteCase{L"-Xmx512m", L"-Xmx512m"},
        UnquoteCase{L"``", L""},
        UnquoteCase{L"a`b`c`d", L"abc`d"},
        UnquoteCase{L"`a```", L"a``"},
        UnquoteCase{L"```", L"`"},
        UnquoteCase{L"`a``b`", L"a`b`"},
        UnquoteCase{L"`a`-`b`", L"a-b"},
        UnquoteCase{L"", L""}));

} // namespace
