// Time stamps of output file names through the real GetTimeFormatW and
// GetDateFormatW of the user's locale (English, United States, in this run).
#include "vmoptions/output_redirection.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Wednesday, 31 January 2024, 14:25:01.007.
constexpr platform::SystemTime kExampleTime{2024, 1, 3, 31, 14, 25, 1, 7};

struct StampCase {
    const wchar_t* name;
    platform::SystemTime time;
    const wchar_t* expected;
};

void PrintTo(const StampCase& c, std::ostream* out) { *out << testing::PrintToString(std::wstring(c.name)); }

class ExpandTimeStampInLocale : public testing::TestWithParam<StampCase> {};

TEST_P(ExpandTimeStampInLocale, FillsThePicture) {
    std::wstring name = GetParam().name;
    expandTimeStamp(name, GetParam().time);
    EXPECT_EQ(name, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExpandTimeStampInLocale,
    testing::Values(
        StampCase{L"C:\\Logs\\out-%yyyy-MM-dd_HH-mm-ss.L%.log", kExampleTime, L"C:\\Logs\\out-2024-01-31_14-25-01.7.log"},
        StampCase{L"out%.log", kExampleTime, L"out.log"},
        // Every "L" is the milliseconds, without leading zeros.
        StampCase{L"%L-LL%", kExampleTime, L"7-77"},
        StampCase{L"%ss.L%", platform::SystemTime{2024, 1, 3, 31, 14, 25, 1, 0}, L"01.0"},
        StampCase{L"%ss.L%", platform::SystemTime{2024, 1, 3, 31, 14, 25, 1, 999}, L"01.999"},
        // The date pass reads what the time pass wrote: the M of "PM" is a month.
        StampCase{L"%hh tt%", kExampleTime, L"02 P1"},
        StampCase{L"%dddd d MMMM%", kExampleTime, L"Wednesday 31 January"},
        // The time pass takes the quotes away; the date pass then reads the
        // quoted text as pictures.
        StampCase{L"log-%'day' d%.txt", kExampleTime, L"log-31a24 31.txt"},
        // Text outside the first and the last "%" is not a picture.
        StampCase{L"%LOGDIR%\\out.log", kExampleTime, L"7OGDIR\\out.log"},
        // The picture runs from the first to the last "%".
        StampCase{L"a%HH%b%mm%c", kExampleTime, L"a14%b%25c"}));

TEST(ExpandTimeStamps, OutputAndErrorShareOneReadingOfTheClock) {
    // Two readings would differ in their milliseconds now and then; one
    // reading never does.
    for (int attempt = 0; attempt < 300; ++attempt) {
        std::wstring output = L"out-%HH-mm-ss.L%.log";
        std::wstring error = L"err-%HH-mm-ss.L%.log";
        expandTimeStamps(output, error);
        ASSERT_EQ(output.substr(4), error.substr(4)) << "attempt " << attempt;
        ASSERT_EQ(output.find(L'%'), std::wstring::npos);
    }
}

TEST(ExpandTimeStamps, StampIsTheLocalTimeNow) {
    std::wstring output = L"%yyyy-MM-dd%";
    std::wstring error;
    SYSTEMTIME before{};
    GetLocalTime(&before);
    expandTimeStamps(output, error);
    SYSTEMTIME after{};
    GetLocalTime(&after);
    wchar_t first[32];
    wchar_t second[32];
    swprintf(first, 32, L"%04u-%02u-%02u", before.wYear, before.wMonth, before.wDay);
    swprintf(second, 32, L"%04u-%02u-%02u", after.wYear, after.wMonth, after.wDay);
    EXPECT_TRUE(output == first || output == second) << testing::PrintToString(output);
    EXPECT_EQ(error, L"") << "an empty name stays empty";
}

} // namespace
