// The browser's anchor colours as the registry stores them.
#include "platform/hyperlink.h"

#include <gtest/gtest.h>

namespace {

using platform::Colour;

// A colour of nullopt means that the text must be refused as a whole.
struct ColourCase {
    const wchar_t* text;
    std::optional<Colour> colour;
};

// GoogleTest finds this by argument-dependent lookup and shows the text of a failing case; without
// it the struct would be printed as raw bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << testing::PrintToString(std::wstring(c.text)); }

class AnchorColour : public testing::TestWithParam<ColourCase> {};

TEST_P(AnchorColour, IsThreeNumbersUpTo255) { EXPECT_EQ(platform::parseAnchorColour(GetParam().text), GetParam().colour); }

// The cases fix the limits of the format: 255 is the largest part and 256 is refused, as is a
// number too long for 64 bits. Spaces around a number and leading zeros are accepted, so "007" is
// 7. Exactly three parts are needed, separated by commas, and none may be empty.
INSTANTIATE_TEST_SUITE_P(Texts, AnchorColour,
                         testing::Values(ColourCase{L"0,0,255", Colour{0, 0, 255}},
                                         ColourCase{L"128,0,128", Colour{128, 0, 128}},
                                         ColourCase{L" 12 , 34,56 ", Colour{12, 34, 56}},
                                         ColourCase{L"007,0,0", Colour{7, 0, 0}},
                                         ColourCase{L"255,255,255", Colour{255, 255, 255}},
                                         ColourCase{L"256,0,0", std::nullopt},
                                         ColourCase{L"99999999999999999999,0,0", std::nullopt},
                                         ColourCase{L"0,0", std::nullopt},
                                         ColourCase{L"0,0,0,0", std::nullopt},
                                         ColourCase{L"0;0;255", std::nullopt},
                                         ColourCase{L"-1,0,0", std::nullopt},
                                         ColourCase{L"0,,255", std::nullopt},
                                         ColourCase{L"blue", std::nullopt},
                                         ColourCase{L"", std::nullopt}));

} // namespace
