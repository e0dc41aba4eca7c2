// Icons: the images of .ico files and PNG images, and the icon group that
// lists them.
#include "icon_bytes.h"
#include "icon_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brand::Bytes;

using namespace brandtest;

TEST(IconFile, ReadsBitmapAndPngImagesOfAnIcoFile) {
    const Bytes bitmap = bitmapImage(16, 32);
    const Bytes png = pngImage(256, 256);
    // The second entry gives its size as 0 by 0 because a one-byte field ends at 255, and 0 stands
    // for 256.
    const auto images = brand::readIconImages(icoFile({{16, 16, 1, 32, bitmap}, {0, 0, 1, 32, png}}));
    ASSERT_TRUE(images) << images.error();
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ((*images)[0].width, 16);
    EXPECT_EQ((*images)[0].bitCount, 32);
    // The image's bytes come back exactly as they were put in, without the .ico file's header or
    // entry.
    EXPECT_EQ((*images)[0].data, bitmap);
    EXPECT_EQ((*images)[1].width, 0) << "256 pixels are written as 0";
    EXPECT_EQ((*images)[1].height, 0);
    EXPECT_EQ((*images)[1].data, png);
}

// Windows picks an image by its group entry, so the entry is made from the
// image: planes, bits and colours as the image has them, whatever the .ico
// file's entry claims.
TEST(IconFile, TheGroupEntryComesFromTheImage) {
    // The entries disagree with their images: the first claims 0 planes and 0 bits for an 8-bit
    // bitmap, the second 3 planes and 24 bits for a 4-bit one. Their widths and heights are right,
    // since a wrong size is refused.
    const auto images = brand::readIconImages(icoFile({{32, 32, 0, 0, bitmapImage(32, 8)},
                                                       {16, 16, 3, 24, bitmapImage(16, 4)},
                                                       {48, 48, 0, 0, pngImage(48, 48)}}));
    ASSERT_TRUE(images) << images.error();
    EXPECT_EQ((*images)[0].planes, 1);
    EXPECT_EQ((*images)[0].bitCount, 8);
    EXPECT_EQ((*images)[0].colorCount, 0) << "256 colours are written as 0";
    EXPECT_EQ((*images)[1].bitCount, 4);
    // Four bits give 2^4 = 16 colours, which fits the one-byte field, unlike the 256 of the 8-bit
    // image.
    EXPECT_EQ((*images)[1].colorCount, 16);
    EXPECT_EQ((*images)[2].planes, 1);
    // pngImage writes 8 bits per sample and colour type 6, which has four channels, so 4 * 8 = 32.
    EXPECT_EQ((*images)[2].bitCount, 32);
    EXPECT_EQ((*images)[2].colorCount, 0);
}

// A bare PNG has no entry to take a size from, so the size must come from its header. Unequal
// sides would show a swap of width and height.
TEST(IconFile, APngFileIsOneImage) {
    const auto images = brand::readIconImages(pngImage(48, 24));
    ASSERT_TRUE(images) << images.error();
    ASSERT_EQ(images->size(), 1u);
    EXPECT_EQ((*images)[0].width, 48);
    EXPECT_EQ((*images)[0].height, 24);
    EXPECT_EQ((*images)[0].data, pngImage(48, 24));
}

// A file that must be refused and a part of the message expected for it.
struct BadIconCase {
    const char* name;
    Bytes file;
    const char* error;
};

class BadIcon : public testing::TestWithParam<BadIconCase> {};

TEST_P(BadIcon, IsRefusedWithAReason) {
    const auto images = brand::readIconImages(GetParam().file);
    ASSERT_FALSE(images);
    // Looks for a part of the message, so the wording around it may change without breaking the
    // case.
    EXPECT_NE(images.error().find(GetParam().error), std::string::npos) << images.error();
}

// Most cases spoil one thing in a good file. In a bitmap's header, offset 4 is the width, 8 the
// doubled height, 12 the planes, 14 the bits per pixel and 16 the compression, so a stored height
// of 200000 is reported as 100000. The 1128 bytes of a 16x16 bitmap at 32 bits are 40 for the
// header, 16 * 64 = 1024 for the colours and 16 * 4 = 64 for the mask. An 8-bit colour table takes
// 256 * 4 = 1024 bytes, so the 1000 kept are too few.
const std::vector<BadIconCase> kBadIcons = {
    {"Empty", {}, "not an icon"},
    {"Text", Bytes{'[', 'A', ']', '\n', 'x', '=', '1'}, "not an icon"},
    {"Bitmap", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}, "not an icon"},
    {"Cursor", icoFile({{16, 16, 1, 32, bitmapImage(16, 32)}}, 2), "a cursor"},
    {"NoImages", icoFile({}), "without images"},
    {"CutInsideTheList", [] { Bytes b = icoFile({{16, 16, 1, 32, bitmapImage(16, 32)}}); b.resize(12); return b; }(),
     "cut inside its list"},
    {"ImageBeyondTheEnd", [] { Bytes b = icoFile({{16, 16, 1, 32, bitmapImage(16, 32)}}); b.resize(b.size() - 1); return b; }(),
     "image 1 of the icon file lies beyond the end"},
    {"ImageOfNoKnownKind", icoFile({{16, 16, 1, 32, Bytes(64, 0x11)}}), "neither a bitmap nor a PNG"},
    {"PngTooLarge", pngImage(300, 300), "300x300 pixels"},
    {"PngEmpty", icoFile({{16, 16, 1, 32, bitmapImage(16, 32)}, {0, 0, 1, 32, pngImage(0, 16)}}), "image 2 of the icon file"},
    {"PngWithoutHeader", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'D', 'A', 'T'}, "header chunk"},
    // Images that Windows cannot load at the size their entry names.
    {"BitmapClaimingAHugeSize",
     icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); brand::storeU32(b, 4, 100000); brand::storeU32(b, 8, 200000); return b; }()}}),
     "image 1 of the icon file: a bitmap of 100000x100000 pixels"},
    {"BitmapWithoutItsPixels", icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); b.resize(40); return b; }()}}),
     "image 1 of the icon file: a bitmap of 16x16 pixels cut short: 1128 bytes needed"},
    {"BitmapWithoutItsMask", icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); b.resize(b.size() - 1); return b; }()}}),
     "cut short"},
    {"BitmapWithoutItsColourTable", icoFile({{16, 16, 1, 8, [] { Bytes b = bitmapImage(16, 8); b.resize(40 + 1000); return b; }()}}),
     "cut short"},
    {"BitmapOfOddHeight", icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); brand::storeU32(b, 8, 31); return b; }()}}),
     "no icon bitmap"},
    {"BitmapCompressed", icoFile({{16, 16, 1, 8, [] { Bytes b = bitmapImage(16, 8); brand::storeU32(b, 16, 1); return b; }()}}),
     "compressed bitmap"},
    {"BitmapOfTwoPlanes", icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); brand::storeU16(b, 12, 2); return b; }()}}),
     "2 planes"},
    {"BitmapOfThreeBits", icoFile({{16, 16, 1, 3, [] { Bytes b = bitmapImage(16, 32); brand::storeU16(b, 14, 3); return b; }()}}),
     "3 bits per pixel"},
    {"EntryLargerThanItsBitmap", icoFile({{200, 200, 1, 32, bitmapImage(16, 32)}}),
     "image 1 of the icon file: its entry says 200x200 pixels, the image is 16x16"},
    {"EntryOf256ForA48Png", icoFile({{0, 0, 1, 32, pngImage(48, 48)}}), "its entry says 256x256 pixels, the image is 48x48"},
    {"PngWithOnlyItsHeader", pngImage(16, 16, PngChunks::HeaderOnly), "a PNG image cut short before its IEND chunk"},
    {"PngWithoutPixels", pngImage(16, 16, PngChunks::NoPixels), "without pixel data"},
    {"PngCutInsideItsPixels", icoFile({{16, 16, 1, 32, pngImage(16, 16, PngChunks::CutInsidePixels)}}),
     "image 1 of the icon file: a PNG image cut short inside a chunk"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadIcon, testing::ValuesIn(kBadIcons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconGroup, ListsTheImagesUnderConsecutiveIds) {
    const auto images = brand::readIconImages(icoFile({{16, 16, 1, 32, bitmapImage(16, 32)}, {0, 0, 1, 32, pngImage(256, 256)}}));
    ASSERT_TRUE(images);
    const Bytes group = brand::iconGroup(*images, 7);
    // A group has a 6-byte header and 14 bytes per image, 34 for two. An entry in an .ico file
    // takes 16 because it ends in a 4-byte offset, where the group has a 2-byte id.
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    // Three little-endian 16-bit values: 0 reserved, type 1 for icons and a count of 2.
    EXPECT_EQ((Bytes(group.begin(), group.begin() + 6)), (Bytes{0, 0, 1, 0, 2, 0}));
    // The first entry: 16x16, no palette, 1 plane, 32 bits, its size, id 7.
    const Bytes first(group.begin() + 6, group.begin() + 20);
    Bytes expected = {16, 16, 0, 0, 1, 0, 32, 0};
    put32(expected, static_cast<std::uint32_t>((*images)[0].data.size()));
    put16(expected, 7);
    EXPECT_EQ(first, expected);
    // Reading the group back must give the ids that were handed out, counted up from 7.
    EXPECT_EQ(brand::iconIdsOfGroup(group), (std::vector<std::uint16_t>{7, 8}));
}

// An unusable group gives an empty list and not an error, so callers need no separate check.
TEST(IconGroup, DataThatIsNoGroupListsNothing) {
    EXPECT_TRUE(brand::iconIdsOfGroup(Bytes{}).empty());
    // Long enough for a header, but type 2 marks a cursor group.
    EXPECT_TRUE(brand::iconIdsOfGroup(Bytes{0, 0, 2, 0, 1, 0}).empty());
    EXPECT_TRUE(brand::iconIdsOfGroup(Bytes{0, 0, 1, 0, 5, 0, 1, 2}).empty()) << "five entries announced, none there";
}

} // namespace
