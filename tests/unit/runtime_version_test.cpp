// Runtime version numbers: parsing, printing, comparison, bounds and the
// preferred-version match.
#include "discovery/runtime_version.h"

#include <gtest/gtest.h>

#include <ostream>

using Parts = std::array<std::int32_t, 4>;

namespace {

RuntimeVersion version(Parts parts, std::int32_t count = 4) { return RuntimeVersion{parts, count}; }

struct ParseCase {
    const wchar_t* text;
    // Given to parts without a group in the text, but not after a failed parse, which leaves zeros
    // whatever the fill.
    std::int32_t fill;
    Parts parts;
    // Stops at 5, one past the stored parts: both five and six groups give 5.
    std::int32_t count;
    bool ok;
};

// The same text occurs with different fills, so the fill is needed to tell the cases apart.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << testing::PrintToString(std::wstring(c.text)) << " fill " << c.fill; }

class ParseRuntimeVersion : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRuntimeVersion, GivesPartsCountAndSuccess) {
    const ParseCase& c = GetParam();
    const ParsedRuntimeVersion parsed = parseRuntimeVersion(c.text, c.fill);
    EXPECT_EQ(parsed.ok, c.ok);
    EXPECT_EQ(parsed.version.parts, c.parts);
    EXPECT_EQ(parsed.version.count, c.count);
}

constexpr std::int32_t kMax = 65535;

// In "1.8.0_181-b13" the group 13 is counted but not stored. Text before the first digit is
// skipped, so "jdk-11.0.2+9" starts with 11, and a full-width one counts as a separator, which
// makes 8 the first part.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseRuntimeVersion,
    testing::Values(
        ParseCase{L"1.8", 0, {1, 8, 0, 0}, 2, true},
        ParseCase{L"1.8.0_181", 0, {1, 8, 0, 181}, 4, true},
        ParseCase{L"9.0.4", 0, {9, 0, 4, 0}, 3, true},
        ParseCase{L"10", 0, {10, 0, 0, 0}, 1, true},
        ParseCase{L"11.0.1", kMax, {11, 0, 1, kMax}, 3, true},
        ParseCase{L"1.8", kMax, {1, 8, kMax, kMax}, 2, true},
        ParseCase{L"jdk-11.0.2+9", 0, {11, 0, 2, 9}, 4, true},
        ParseCase{L"1.8.0_181-b13", 0, {1, 8, 0, 181}, 5, true},
        ParseCase{L"1.2.3.4.5.6", kMax, {1, 2, 3, 4}, 5, true},
        ParseCase{L"  v1 -- 2 rc", 7, {1, 2, 7, 7}, 2, true},  // any run of non-digits is one separator
        ParseCase{L"000000000001", 0, {1, 0, 0, 0}, 1, true},  // leading zeros do not count towards the guard
        ParseCase{L"2147483647", 0, {2147483647, 0, 0, 0}, 1, true},
        ParseCase{L"1.2147483647", kMax, {1, 2147483647, kMax, kMax}, 2, true},
        ParseCase{L"\u0661.\u0662", 0, {0, 0, 0, 0}, 0, false},  // only 0 to 9 are digits
        ParseCase{L"\uFF11.8", 0, {8, 0, 0, 0}, 1, true},
        ParseCase{L"", 0, {0, 0, 0, 0}, 0, false},
        ParseCase{L"", kMax, {0, 0, 0, 0}, 0, false},
        ParseCase{L"any", kMax, {0, 0, 0, 0}, 0, false},
        ParseCase{L"ANY", 0, {0, 0, 0, 0}, 0, false},
        // Overflow: a group that would leave the signed 32-bit range fails the
        // whole parse, and the parts read before it are cleared.
        ParseCase{L"2147483648", 0, {0, 0, 0, 0}, 0, false},
        ParseCase{L"2147483649", kMax, {0, 0, 0, 0}, 0, false},
        ParseCase{L"21474836470", 0, {0, 0, 0, 0}, 0, false},
        ParseCase{L"1.8.99999999999", kMax, {0, 0, 0, 0}, 0, false},
        ParseCase{L"1.8.0.5.99999999999", 0, {1, 8, 0, 5}, 5, true}));  // a fifth group is never read

TEST(FormatRuntimeVersion, PrintsUpToTheHighestSignificantPartAtLeastTwo) {
    struct Case {
        Parts parts;
        std::int32_t count;
        const wchar_t* text;
    };
    // Zeros and 65535 at the end are dropped from the third part on whatever the count, so {1,
    // 65535, 65535, 65535} prints 1.65535 even with a count of 5. For the second part the count
    // decides: 65535 shows as 0 if one group was given and as itself if two were. All four parts
    // at 0 or at 65535 print as 0.0.0.0.
    const Case cases[] = {
        {{1, 8, 0, 0}, 2, L"1.8"},
        {{1, 8, kMax, kMax}, 2, L"1.8"},
        {{1, 8, 0, 181}, 4, L"1.8.0.181"},
        {{11, 0, 0, 0}, 1, L"11.0"},
        // The second part is printed even when not given; a maximum's fill
        // value is not a version anyone wrote, so it shows as 0.
        {{11, kMax, kMax, kMax}, 1, L"11.0"},
        {{11, kMax, 0, 0}, 1, L"11.0"},
        // A 65535 that was written is printed as it is.
        {{1, kMax, 0, 0}, 2, L"1.65535"},
        {{1, kMax, kMax, kMax}, 2, L"1.65535"},
        {{1, kMax, kMax, kMax}, 5, L"1.65535"},
        {{11, 0, 0, 0}, 2, L"11.0"},
        {{9, 0, 4, 0}, 3, L"9.0.4"},
        {{0, 0, 0, 0}, 0, L"0.0.0.0"},
        {{kMax, kMax, kMax, kMax}, 4, L"0.0.0.0"},
        {{1, kMax, 2, 0}, 3, L"1.65535.2"},
        {{0, 0, 0, 7}, 4, L"0.0.0.7"},
        {{0, 5, 0, 0}, 2, L"0.5"},
        {{-3, 0, 0, 0}, 1, L"-3.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatRuntimeVersion(version(c.parts, c.count)), c.text);
}

// Versions as today's vendors name them in the registry, read as the classic
// keys write them.
TEST(ClassicFormOfVendorVersion, Java8AndEarlierBecome1PointN) {
    struct Case {
        const wchar_t* name;
        Parts parts;
        std::int32_t count;
    };
    const Case cases[] = {
        {L"8.0.392.8", {1, 8, 0, 392}, 5},   // Temurin, AdoptOpenJDK
        {L"zulu-8", {1, 8, 0, 0}, 2},        // Azul
        {L"jdk-8", {1, 8, 0, 0}, 2},         // Liberica
        {L"8.0.292", {1, 8, 0, 292}, 4},
        {L"7.0.352", {1, 7, 0, 352}, 4},
        {L"2", {1, 2, 0, 0}, 2},
        {L"9.0.4.11", {9, 0, 4, 11}, 4},     // Java 9 and later keep their numbers
        {L"17.0.9.9", {17, 0, 9, 9}, 4},
        {L"zulu-21", {21, 0, 0, 0}, 1},
        {L"1.8.0_392", {1, 8, 0, 392}, 4},   // already written the classic way
        {L"zulu", {0, 0, 0, 0}, 0},          // no digits: version 0 stays
    };
    for (const Case& c : cases) {
        const RuntimeVersion classic = classicFormOfVendorVersion(parseRuntimeVersion(c.name, 0).version);
        EXPECT_EQ(classic.parts, c.parts) << c.name;
        EXPECT_EQ(classic.count, c.count) << c.name;
    }
    // So that the settings' 1.8 admits and prefers them.
    const RuntimeVersion temurin8 = classicFormOfVendorVersion(parseRuntimeVersion(L"8.0.392.8", 0).version);
    EXPECT_TRUE(isWithinBounds(temurin8, parseRuntimeVersion(L"1.8", 0).version, parseRuntimeVersion(L"1.8", kMax).version));
    EXPECT_TRUE(matchesPreferredVersion(temurin8, parseRuntimeVersion(L"1.8", 0).version));
    EXPECT_TRUE(matchesPreferredVersion(temurin8, parseRuntimeVersion(L"1.8.0_392", 0).version));
}

TEST(CompareRuntimeVersions, PartsDecideInOrderCountPlaysNoPart) {
    EXPECT_EQ(compareRuntimeVersions(version({1, 8, 0, 0}, 2), version({1, 8, 0, 0}, 4)), 0);
    EXPECT_EQ(compareRuntimeVersions(parseRuntimeVersion(L"1.8", 0).version, parseRuntimeVersion(L"1.8.0.0", 0).version), 0);
    EXPECT_EQ(compareRuntimeVersions(version({1, 8, 0, 181}), version({1, 8, 0, 0})), 1);
    EXPECT_EQ(compareRuntimeVersions(version({1, 8, 0, 0}), version({1, 8, 0, 181})), -1);
    EXPECT_EQ(compareRuntimeVersions(version({1, 8, 9, 9}), version({11, 0, 0, 0})), -1);
    EXPECT_EQ(compareRuntimeVersions(version({2, 0, 0, 0}), version({1, 9, 9, 9})), 1);
    // Read as unsigned, -1 would be the largest value and the result would be -1.
    EXPECT_EQ(compareRuntimeVersions(version({1, 0, 0, 2147483647}), version({1, 0, 0, -1})), 1);  // signed
}

// All four parts have to agree: a single 65535 among zeros is a set version, and so is 1.8 with
// two filled parts.
TEST(IsUnsetVersion, OnlyAllZeroOrAllNotGiven) {
    EXPECT_TRUE(isUnsetVersion(version({0, 0, 0, 0}, 0)));
    EXPECT_TRUE(isUnsetVersion(version({kMax, kMax, kMax, kMax})));
    EXPECT_FALSE(isUnsetVersion(version({0, 0, 0, kMax})));
    EXPECT_FALSE(isUnsetVersion(version({kMax, 0, 0, 0})));
    EXPECT_FALSE(isUnsetVersion(version({1, 1, 1, 1})));
    EXPECT_FALSE(isUnsetVersion(version({1, 8, kMax, kMax})));
}

TEST(IsWithinBounds, BothBoundsInclusive) {
    const RuntimeVersion minimum = parseRuntimeVersion(L"1.8", 0).version;       // 1.8.0.0
    const RuntimeVersion maximum = parseRuntimeVersion(L"1.8", kMax).version;    // 1.8.65535.65535
    EXPECT_TRUE(isWithinBounds(version({1, 8, 0, 0}), minimum, maximum));
    EXPECT_TRUE(isWithinBounds(version({1, 8, 0, 181}), minimum, maximum));
    EXPECT_TRUE(isWithinBounds(version({1, 8, kMax, kMax}), minimum, maximum));
    EXPECT_FALSE(isWithinBounds(version({1, 7, 0, 80}), minimum, maximum));
    // 1.9 is decided in the second part, before the 65535 fills are looked at.
    EXPECT_FALSE(isWithinBounds(version({1, 9, 0, 0}), minimum, maximum));
    EXPECT_FALSE(isWithinBounds(version({11, 0, 2, 0}), minimum, maximum));
    // A maximum of 0.0.0.0 (absent or without digits) admits only 0.0.0.0.
    const RuntimeVersion none = parseRuntimeVersion(L"", kMax).version;
    EXPECT_FALSE(isWithinBounds(version({1, 8, 0, 0}), version({0, 0, 0, 0}), none));
    EXPECT_TRUE(isWithinBounds(version({0, 0, 0, 0}), version({0, 0, 0, 0}), none));
}

TEST(MatchesPreferredVersion, TrailingZerosOfThePreferredMatchAnything) {
    struct Case {
        const wchar_t* preferred;
        Parts candidate;
        bool matches;
    };
    // Parts are compared as numbers up to the last non-zero one of the preferred version, not as
    // text, so 1.8 does not take 1.80. In 1.0.2 the zero stands before the 2 and has to match.
    const Case cases[] = {
        {L"1.8", {1, 8, 0, 0}, true},
        {L"1.8", {1, 8, 0, 181}, true},
        {L"1.8", {1, 7, 0, 80}, false},
        {L"1.8", {1, 80, 0, 0}, false},
        {L"1.8.0_181", {1, 8, 0, 181}, true},
        {L"1.8.0_181", {1, 8, 0, 0}, false},
        {L"1.8.0_181", {1, 8, 0, 182}, false},
        {L"11", {11, 0, 2, 9}, true},
        {L"11", {11, 5, 0, 0}, true},
        {L"11", {1, 8, 0, 0}, false},
        {L"1.0.2", {1, 0, 2, 7}, true},
        {L"1.0.2", {1, 5, 2, 7}, false},  // an inner zero is significant
        {L"", {11, 0, 2, 0}, true},       // no digits: all zero, matches every candidate
        {L"latest", {1, 8, 0, 0}, true},
        {L"0", {9, 9, 9, 9}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPreferredVersion(version(c.candidate), parseRuntimeVersion(c.preferred, 0).version), c.matches)
            << c.preferred << " against " << formatRuntimeVersion(version(c.candidate));
}

} // namespace
