// Wide text to UTF-16 code units and modified UTF-8 back to wide text, the
// same on a 16-bit and a 32-bit wchar_t.
#include "vmhost/java_text.h"

#include <gtest/gtest.h>

namespace {

// The units are the same on every platform, while the wide text holds a character beyond U+FFFF as
// one wchar_t or as two, depending on its size.
struct Utf16Case {
    const char* name;
    std::wstring text;
    std::u16string units;
};

class ToUtf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(ToUtf16, GivesTheCodeUnitsAndComesBack) {
    const auto& c = GetParam();
    EXPECT_EQ(toUtf16(c.text), c.units);
    EXPECT_EQ(fromUtf16(c.units), c.text);
}

// U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
// give DE00. The text with an embedded zero is built with its length, as a plain literal would end
// at the zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, ToUtf16,
    testing::Values(Utf16Case{"empty", L"", u""}, Utf16Case{"ascii", L"main", u"main"},
                    Utf16Case{"latin1", L"caf\u00e9", u"caf\u00e9"},
                    Utf16Case{"outside8bit", L"\u03a9\u2713\u65e5", u"\u03a9\u2713\u65e5"},
                    Utf16Case{"embeddedNul", std::wstring(L"a\0b", 3), std::u16string(u"a\0b", 3)},
                    Utf16Case{"surrogatePair", L"x\U0001F600y", u"x\xD83D\xDE00y"},
                    Utf16Case{"lastPlane", L"\U0010FFFF", u"\xDBFF\xDFFF"}),
    [](const testing::TestParamInfo<Utf16Case>& info) { return info.param.name; });

// Covers a high half alone, a low half at the end, a high half before a letter, and the two halves
// in the wrong order, which make no pair. Replacing any of them would lose the original units.
TEST(FromUtf16, UnpairedSurrogatesSurviveTheRoundTrip) {
    for (const auto& units : {std::u16string(u"\xD800"), std::u16string(u"a\xDC00"), std::u16string(u"\xDBFFz"),
                                       std::u16string(u"\xDE00\xD83D")}) {
        EXPECT_EQ(toUtf16(fromUtf16(units)), units);
    }
}

TEST(ToUtf16, BeyondTheLastPlaneBecomesTheReplacementCharacter) {
    // 0x110000 is one past the last code point and has no surrogate pair; only a 32-bit wchar_t
    // can hold it.
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(toUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\xFFFD");
    } else {
        GTEST_SKIP() << "a 16-bit wchar_t cannot hold such a value";
    }
}

// Checked in one direction only, as different bytes can give the same text: U+1F600 comes from the
// six-byte and from the four-byte form.
struct ModifiedUtf8Case {
    const char* name;
    std::string bytes;
    std::wstring text;
};

class FromModifiedUtf8 : public testing::TestWithParam<ModifiedUtf8Case> {};

TEST_P(FromModifiedUtf8, Decodes) {
    EXPECT_EQ(fromModifiedUtf8(GetParam().bytes), GetParam().text);
}

// In the six-byte row ED A0 BD is D83D and ED B8 80 is DE00, which then join into one character.
// Broken input costs one U+FFFD for each bad byte, so E2 9C at the end gives two, and the "z"
// after a lone C3 is kept.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FromModifiedUtf8,
    testing::Values(
        ModifiedUtf8Case{"empty", "", L""},
        ModifiedUtf8Case{"ascii", "at java.lang.Thread.run", L"at java.lang.Thread.run"},
        ModifiedUtf8Case{"lineBreaks", "a\r\n\tb\n", L"a\r\n\tb\n"},
        ModifiedUtf8Case{"nulAsTwoBytes", "a\xC0\x80z", std::wstring(L"a\0z", 3)},
        ModifiedUtf8Case{"twoBytes", "caf\xC3\xA9", L"caf\u00e9"},
        ModifiedUtf8Case{"threeBytes", "\xCE\xA9\xE2\x9C\x93", L"\u03a9\u2713"},
        ModifiedUtf8Case{"supplementaryAsSixBytes", "\xED\xA0\xBD\xED\xB8\x80", L"\U0001F600"},
        ModifiedUtf8Case{"standardFourBytes", "\xF0\x9F\x98\x80", L"\U0001F600"},
        ModifiedUtf8Case{"strayContinuation", "a\x80z", L"a\uFFFDz"},
        ModifiedUtf8Case{"truncatedAtTheEnd", "a\xE2\x9C", L"a\uFFFD\uFFFD"},
        ModifiedUtf8Case{"leadWithoutContinuation", "\xC3z", L"\uFFFDz"}),
    [](const testing::TestParamInfo<ModifiedUtf8Case>& info) { return info.param.name; });

// Names handed to the VM (FindClass) are encoded the way the VM hands text
// back: every case above that is modified UTF-8 already comes out the same.
TEST(ToModifiedUtf8, EncodesAsTheVmDoes) {
    // Zero is written as C0 80, so the result holds no zero byte that would end a C string early.
    // U+07FF is the last character of two bytes and U+0800 the first of three.
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"com/example/App", "com/example/App"},
        {std::wstring(L"a\0z", 3), "a\xC0\x80z"},
        {L"caf\u00e9", "caf\xC3\xA9"},
        {L"\u03a9\u2713", "\xCE\xA9\xE2\x9C\x93"},
        {L"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
        {L"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toModifiedUtf8(c.text), c.bytes);
        EXPECT_EQ(fromModifiedUtf8(c.bytes), c.text);
    }
}

// The high half is followed by "x", so it has no partner and must be kept, not replaced. Comparing
// as UTF-16 makes the expectation the same for both sizes of wchar_t.
TEST(FromModifiedUtf8, LoneSurrogateStaysOneUnit) {
    // GetStringUTFChars of a String holding an unpaired surrogate.
    EXPECT_EQ(toUtf16(fromModifiedUtf8("\xED\xA0\xBDx")), u"\xD83Dx");
}

} // namespace
