// Memory shares rewritten into kilobytes, the number lists they are read
// with, and the stack size of "-Xss".
#include "vmoptions/memory_options.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// prefixLength counts the characters ahead of the first digit or colon: 4 for "-Xmx25P", 0 for
// "512k".
struct NumberListCase {
    const wchar_t* text;
    std::size_t prefixLength;
    std::vector<std::uint64_t> numbers;
};

class NumberLists : public testing::TestWithParam<NumberListCase> {};

TEST_P(NumberLists, GiveThePrefixAndTheNumbersBeforeTheLastCharacter) {
    const NumberList list = parseNumberList(GetParam().text);
    EXPECT_EQ(list.prefixLength, GetParam().prefixLength);
    EXPECT_EQ(list.numbers, GetParam().numbers);
    EXPECT_FALSE(list.wrapped);
}

// A colon ends a number, and one without digits counts as 0, so "-Xmx:256P" gives 0 and 256. Other
// characters between digits are skipped: "1a2" is read as 12, and "50%" as 50. With neither digit
// nor colon, as in "-Xmx", the whole text is the prefix and the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Examples, NumberLists,
    testing::Values(NumberListCase{L"-Xmx25:512:2048P", 4, {25, 512, 2048}},
                    NumberListCase{L"-Xmx25P", 4, {25}},
                    NumberListCase{L"-Xmx:256P", 4, {0, 256}},
                    NumberListCase{L"-Xmx50%P", 4, {50}},
                    NumberListCase{L"-Xmx1a2P", 4, {12}},
                    NumberListCase{L"-Xmx1::3P", 4, {1, 0, 3}},
                    NumberListCase{L"512k", 0, {512}},
                    NumberListCase{L":5k", 0, {0, 5}},
                    // The last character never belongs to a number.
                    NumberListCase{L"5", 0, {0}},
                    NumberListCase{L"-Xmx12", 4, {1}},
                    NumberListCase{L"-Xmx", 4, {}},
                    NumberListCase{L"", 0, {}}));

TEST(NumberLists, KeepNumbersPast64BitsModuloTwoTo64AndSaySo) {
    const NumberList list = parseNumberList(L"99999999999999999999x");
    ASSERT_EQ(list.numbers.size(), 1u);
    EXPECT_EQ(list.numbers[0], 7766279631452241919u);  // 10^20 - 1 - 5 * 2^64
    EXPECT_TRUE(list.wrapped);
    // 2^64 - 1 is the largest number that still fits, so it must not be reported as wrapped.
    EXPECT_FALSE(parseNumberList(L"18446744073709551615x").wrapped);
}

struct PercentageFormCase {
    const wchar_t* token;
    bool isPercentage;
};

class PercentageForms : public testing::TestWithParam<PercentageFormCase> {};

TEST_P(PercentageForms, AreRecognisedByNameAndClosingLetter) {
    EXPECT_EQ(isMemoryPercentage(GetParam().token), GetParam().isPercentage) << GetParam().token;
}

// The option name is case-sensitive but the closing letter is not. Digits are not required:
// "-XmxP" counts as a percentage too.
INSTANTIATE_TEST_SUITE_P(Examples, PercentageForms,
                         testing::Values(PercentageFormCase{L"-Xmx50p", true}, PercentageFormCase{L"-Xmx50P", true},
                                         PercentageFormCase{L"-Xms1T", true}, PercentageFormCase{L"-Xss10t", true},
                                         PercentageFormCase{L"-Xmx50%P", true}, PercentageFormCase{L"-XmxP", true},
                                         PercentageFormCase{L"-XMX50P", false},
                                         PercentageFormCase{L"-Xmx512m", false},
                                         PercentageFormCase{L"-Xmx50%", false},
                                         PercentageFormCase{L"-Xmn50P", false},
                                         PercentageFormCase{L"-Dx=50P", false}, PercentageFormCase{L"-Xm", false},
                                         PercentageFormCase{L"", false}));

// A machine with 16 GiB of physical memory and 128 TiB of free address space.
constexpr platform::MemoryFigures kSixteenGiB{std::uint64_t{16} << 30, std::uint64_t{128} << 40};

struct RewriteCase {
    const wchar_t* token;
    const wchar_t* expected;
};

class PercentageRewriting : public testing::TestWithParam<RewriteCase> {};

TEST_P(PercentageRewriting, GivesKilobytesOfTheBase) {
    // The token is copied into a string because it is rewritten in place.
    std::wstring token = GetParam().token;
    applyMemoryPercentage(token, kSixteenGiB);
    EXPECT_EQ(token, GetParam().expected);
}

// P takes its share of physical memory, here 16777216 KB, and T of the free address space,
// 137438953472 KB. The numbers are percentage, minimum and maximum, the last two in MB, and a
// maximum of 0 or none sets no limit below the share only where the cases show it: "50P" stays at
// 8388608. Fractions are cut off: 33 % is 5536481.28 and gives 5536481. In "90:1024:512" the share
// is first capped to 524288 KB, then raised to 1048576.
INSTANTIATE_TEST_SUITE_P(
    SixteenGiB, PercentageRewriting,
    testing::Values(RewriteCase{L"-Xmx25P", L"-Xmx4194304K"},
                    RewriteCase{L"-Xmx25:512:2048P", L"-Xmx2097152K"},  // capped at 2048 MB
                    RewriteCase{L"-Xms1:512P", L"-Xms524288K"},         // raised to 512 MB
                    RewriteCase{L"-Xmx33p", L"-Xmx5536481K"},
                    RewriteCase{L"-Xmx50%P", L"-Xmx8388608K"},
                    RewriteCase{L"-Xmx50P", L"-Xmx8388608K"},
                    RewriteCase{L"-Xmx:256P", L"-Xmx262144K"},
                    RewriteCase{L"-Xmx0P", L"-Xmx0K"},
                    RewriteCase{L"-XmxP", L"-XmxP0K"},
                    // The minimum is applied last and wins over a smaller maximum.
                    RewriteCase{L"-Xmx90:1024:512P", L"-Xmx1048576K"},
                    RewriteCase{L"-Xmx1:1024:512P", L"-Xmx1048576K"},
                    RewriteCase{L"-Xmx10:0:1P", L"-Xmx1024K"},
                    RewriteCase{L"-Xmx10:1:2:99999P", L"-Xmx2048K"},
                    RewriteCase{L"-Xss10P", L"-Xss1677721K"},
                    RewriteCase{L"-Xmx1T", L"-Xmx1374389534K"},
                    RewriteCase{L"-Xmx200P", L"-Xmx33554432K"},
                    // 2^31 KB and more are written in full, unsigned.
                    RewriteCase{L"-Xmx50T", L"-Xmx68719476736K"},
                    RewriteCase{L"-Xmx100t", L"-Xmx137438953472K"},
                    RewriteCase{L"-Xmx50:0:4096T", L"-Xmx4194304K"},
                    // A percentage beyond any size saturates rather than wrapping.
                    RewriteCase{L"-Xmx99999999999999999999P", L"-Xmx18446744073709551615K"}));

TEST(PercentageRewriting, SizesJustBelowTwoTo31KilobytesAreExact) {
    // (2^31 - 1) KB of base at 100 %.
    const platform::MemoryFigures memory{((std::uint64_t{1} << 31) - 1) << 10, 0};
    // The address space figure is 0 because a P token does not use it.
    std::wstring token = L"-Xmx100P";
    applyMemoryPercentage(token, memory);
    EXPECT_EQ(token, L"-Xmx2147483647K");
}

TEST(PercentageRewriting, UsesThisMachinesPhysicalMemory) {
    const std::uint64_t kilobytes = platform::globalMemoryStatus().totalPhysical >> 10;
    ASSERT_GT(kilobytes, 0u);
    std::wstring token = L"-Xmx25P";
    applyMemoryPercentage(token);
    // The overload without figures asks the machine itself. The cast cuts off the fraction, as the
    // rewriting does, so the two agree on any memory size.
    EXPECT_EQ(token, L"-Xmx" + std::to_wstring(static_cast<std::uint64_t>(kilobytes * 0.25)) + L"K");
}

TEST(MemoryFigures, AvailableAddressSpaceIsReported) {
    // The T base: a 64-bit process has far more free address space than
    // 4 GiB; a 32-bit one (not large-address aware) less than its 2 GiB.
    const std::uint64_t available = platform::globalMemoryStatus().availableVirtual;
    // The bounds are wide because the free address space depends on what the process has already
    // loaded.
    if (sizeof(void*) == 8) {
        EXPECT_GT(available, std::uint64_t{4} << 30);
    } else {
        EXPECT_GT(available, std::uint64_t{256} << 20);
        EXPECT_LT(available, std::uint64_t{2} << 30);
    }
}

// nullopt stands for a token that is no stack option, 0 for a stack option whose value can't be
// used; the two must stay distinct.
struct StackCase {
    const wchar_t* token;
    std::optional<std::int64_t> size;
};

class StackSizes : public testing::TestWithParam<StackCase> {};

TEST_P(StackSizes, ComeFromTheXssValueAndItsUnit) {
    EXPECT_EQ(requestedStackSize(GetParam().token), GetParam().size) << GetParam().token;
}

// The units are powers of 1024: "512k" is 512 * 1024 = 524288. Unlike in the number lists, a
// closing digit belongs to the value, so "-Xss5" is 5. 8589934591 is 2^33 - 1, and shifted by 30
// bits it stays below 2^63; one more reaches 2^63 and gives 0. 18446744073709551617 is 2^64 + 1,
// which would wrap to 1.
INSTANTIATE_TEST_SUITE_P(
    Examples, StackSizes,
    testing::Values(StackCase{L"-Xss512k", 524288}, StackCase{L"-Xss512K", 524288},
                    StackCase{L"-Xss2m", 2097152}, StackCase{L"-Xss2M", 2097152},
                    StackCase{L"-Xss1g", 1073741824}, StackCase{L"-Xss1G", 1073741824},
                    StackCase{L"-Xss1048576", 1048576}, StackCase{L"-Xss5", 5},
                    // Any other closing character counts as bytes.
                    StackCase{L"-Xss4096b", 4096}, StackCase{L"-Xss1677721K", 1677721 * std::int64_t{1024}},
                    // Unusable values give 0.
                    StackCase{L"-Xss:5k", 0}, StackCase{L"-Xssfoo", 0}, StackCase{L"-Xss", 0},
                    StackCase{L"-Xssk", 0}, StackCase{L"-Xss1:2m", 0}, StackCase{L"-Xss%STACK%", 0},
                    // Too large for 63 bits: unusable rather than wrapped into a small size.
                    StackCase{L"-Xss8589934591g", std::int64_t{8589934591} << 30},
                    StackCase{L"-Xss8589934592g", 0}, StackCase{L"-Xss18446744073709551617", 0},
                    StackCase{L"-Xss99999999999999999999k", 0},
                    // Not a stack option.
                    StackCase{L"-Xmx512m", std::nullopt}, StackCase{L"-XSS1m", std::nullopt},
                    StackCase{L"-Xs1m", std::nullopt}, StackCase{L"", std::nullopt}));

} // namespace
