// File names of the redirected streams: how they split into components, and
// the stamp rules that hold whatever the locale.
#include "vmoptions/output_redirection.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    std::wstring name;
    std::vector<std::wstring> components;
};

class SplitPathComponents : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathComponents, RootFirstThenEachComponent) {
    EXPECT_EQ(splitPathComponents(GetParam().name), GetParam().components);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitPathComponents,
    testing::Values(
        SplitCase{L"C:\\Logs\\2024\\out.log", {L"C:", L"Logs", L"2024", L"out.log"}},
        SplitCase{L"logs\\out.log", {L"logs", L"out.log"}},
        SplitCase{L"out.log", {L"out.log"}},
        SplitCase{L"\\\\server\\share\\logs\\out.log", {L"\\\\server", L"share", L"logs", L"out.log"}},
        SplitCase{L"\\\\server", {L"\\\\server"}},
        SplitCase{L"\\\\?\\C:\\Logs\\out.log", {L"\\\\?\\C:", L"Logs", L"out.log"}},
        SplitCase{L"\\\\?\\UNC\\server\\share\\x.log", {L"\\\\?\\UNC", L"server", L"share", L"x.log"}},
        // A single leading backslash: the first component serves as the root.
        SplitCase{L"\\logs\\out.log", {L"logs", L"out.log"}},
        // An empty piece is a component; a trailing backslash adds none.
        SplitCase{L"C:\\a\\\\b\\", {L"C:", L"a", L"", L"b"}},
        SplitCase{L"C:\\", {L"C:"}},
        // Forward slashes separate as Windows takes them, but behind the
        // "\\?\" prefix, which hands the name to the file system as written.
        SplitCase{L"C:/Logs/out.log", {L"C:", L"Logs", L"out.log"}},
        SplitCase{L"C:\\Logs/2024\\out.log", {L"C:", L"Logs", L"2024", L"out.log"}},
        SplitCase{L"//server/share/logs/out.log", {L"//server", L"share", L"logs", L"out.log"}},
        SplitCase{L"/logs/out.log", {L"logs", L"out.log"}},
        SplitCase{L"\\\\?\\C:\\Logs/out.log", {L"\\\\?\\C:", L"Logs/out.log"}},
        SplitCase{L"", {}}));

TEST(ExpandTimeStamp, NameWithoutPercentStaysAsItIs) {
    const platform::SystemTime time{2024, 1, 3, 31, 14, 25, 1, 7};
    for (const std::wstring name : {L"", L"out.log", L"C:\\Logs\\L.log"}) {
        std::wstring stamped = name;
        expandTimeStamp(stamped, time);
        EXPECT_EQ(stamped, name);
    }
}

TEST(ExpandTimeStamp, OnePercentIsDropped) {
    std::wstring name = L"out%.log";
    expandTimeStamp(name, platform::SystemTime{2024, 1, 3, 31, 14, 25, 1, 7});
    EXPECT_EQ(name, L"out.log");
}

TEST(ExpandTimeStamp, StampThatCannotBeWrittenIsRemoved) {
    // 265 characters of literal text do not fit the formatters'
    // 260-character buffer. (Wine 8 crashes from 268 on in a 32-bit
    // process, from about 290 on in a 64-bit one.)
    std::wstring name = L"C:\\Logs\\out-%" + std::wstring(265, L'x') + L"%-x.log";
    expandTimeStamp(name, platform::SystemTime{2024, 1, 3, 31, 14, 25, 1, 7});
    EXPECT_EQ(name, L"C:\\Logs\\out--x.log");
}

TEST(ExpandTimeStamps, NamesWithoutStampAreLeftAlone) {
    std::wstring output = L"out.log";
    std::wstring error;
    expandTimeStamps(output, error);
    EXPECT_EQ(output, L"out.log");
    EXPECT_EQ(error, L"");
}

} // namespace
