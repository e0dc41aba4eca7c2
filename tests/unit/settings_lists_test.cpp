/*
 * Checks how splitSettingsList cuts a setting into pieces: a separator closes one piece, empty or
 * not, and text after the last separator counts when it is not empty.
 */
#include "config/settings_lists.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitSettingsList, EveryPieceBeforeASeparatorCountsTheLastOnlyWhenNotEmpty) {
    using List = std::vector<std::wstring>;
    struct Case {
        const wchar_t* value;
        List expected;
    };
    const Case cases[] = {
        {L"", {}},
        {L"1.8", {L"1.8"}},
        {L"1.8;11", {L"1.8", L"11"}},
        {L"1.8;11;", {L"1.8", L"11"}},
        {L";", {L""}},
        {L";;", {L"", L""}},
        {L"1.8;;11", {L"1.8", L"", L"11"}},
        {L";1.8", {L"", L"1.8"}},
        {L" 1.8 ; 11 ", {L" 1.8 ", L" 11 "}},  // nothing is trimmed
        {L"lib\\*.jar;C:\\x y\\a.jar", {L"lib\\*.jar", L"C:\\x y\\a.jar"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitSettingsList(c.value), c.expected) << c.value;
}

TEST(SplitSettingsList, OtherSeparator) {
    // With a comma given, the semicolon is ordinary text, so "b;c" stays whole; the trailing comma
    // adds no piece.
    EXPECT_EQ(splitSettingsList(L"a,b;c,", L','), (std::vector<std::wstring>{L"a", L"b;c"}));
}

} // namespace
