// Reading PE32+ and PE32 images, and refusing what is none.
#include "brand_fixtures.h"
#include "pe_image.h"

#include <gtest/gtest.h>

namespace {

using brand::Bytes;
using brand::PeImage;

// Checks the reading of executables from two sides. Sample files must give the expected headers,
// sections and resource directory, and peChecksum must reproduce the checksum stored in them.
// Damaged copies of the 64-bit sample must be refused by PeImage::parse with a message that holds
// a given text. The sample tests run once per name from sampleNames(), the refusals once per row
// of kBrokenImages, whose function changes the bytes before they are parsed.
class SampleImage : public testing::TestWithParam<std::string> {};

TEST_P(SampleImage, HeadersSectionsAndDirectoriesAreRead) {
    const auto image = PeImage::parse(brandtest::fixtureBytes(GetParam()));
    // gtest evaluates the streamed text only when the assertion fails, so error() is asked only of
    // a result that holds one.
    ASSERT_TRUE(image) << image.error();
    const bool is64 = GetParam() == "sample_x86_64.exe";
    EXPECT_EQ(image->is64(), is64);
    EXPECT_EQ(image->machine(), is64 ? 0x8664 : 0x014C);
    EXPECT_EQ(image->fileAlignment(), 0x200u);
    EXPECT_EQ(image->sectionAlignment(), 0x1000u);
    std::vector<std::string> names;
    for (const auto& section : image->sections()) names.push_back(section.displayName());
    EXPECT_NE(std::find(names.begin(), names.end(), ".text"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), ".rsrc"), names.end());
    const auto resources = image->directory(brand::kResourceDirectory);
    ASSERT_NE(resources.rva, 0u);
    EXPECT_EQ(image->sections()[static_cast<std::size_t>(image->sectionAt(resources.rva))].displayName(), ".rsrc");
    EXPECT_GT(image->pointerToSymbolTable(), 0u) << "built with debugging information";
    EXPECT_GE(image->pointerToSymbolTable(), image->endOfSections());
}

// The linker writes the checksum: ours must agree with it.
TEST_P(SampleImage, ChecksumIsTheLinkers) {
    const Bytes file = brandtest::fixtureBytes(GetParam());
    const auto image = PeImage::parse(file);
    ASSERT_TRUE(image);
    const std::uint32_t stored = brandtest::readU32(file, image->checksumOffset());
    // A stored 0 means that no checksum was set, and the comparison below would then say nothing
    // about the algorithm.
    ASSERT_NE(stored, 0u);
    EXPECT_EQ(brand::peChecksum(file, image->checksumOffset()), stored);
}

// gtest allows letters, digits and underscores in these names, so the part from the dot on is cut:
// "sample_x86_64.exe" becomes "sample_x86_64".
INSTANTIATE_TEST_SUITE_P(Samples, SampleImage, testing::ValuesIn(brandtest::sampleNames()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(PeChecksum, SumsWordsWithCarriesAndAddsTheLength) {
    // 0xFFFF + 0x0002 carries into 0x0002; the field at offsets 4 to 7 counts
    // as 0; an odd last byte is a word of its own; then the length, 9.
    const Bytes file = {0xFF, 0xFF, 0x02, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01};
    EXPECT_EQ(brand::peChecksum(file, 4), 0x0002u + 0x0001u + 9u);
}

struct BrokenCase {
    const char* name;
    std::function<void(Bytes&, std::size_t peOffset)> damage;
    const char* error;
};

class BrokenImage : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenImage, IsRefusedWithAReason) {
    Bytes file = brandtest::fixtureBytes("sample_x86_64.exe");
    // Read before the damage is done, since a case may empty the file or overwrite this very
    // field.
    const std::size_t peOffset = brandtest::readU32(file, 0x3C);
    GetParam().damage(file, peOffset);
    const auto image = PeImage::parse(std::move(file));
    ASSERT_FALSE(image);
    EXPECT_NE(image.error().find(GetParam().error), std::string::npos) << image.error();
}

// Offsets count from the PE signature: the section count is at 6 and the optional header at 24,
// after 4 bytes of signature and 20 of file header. The file alignment is 36 bytes into that
// header; 0x300 is no power of two. A length of 63 is one byte short of the DOS header, and 90
// section headers of 40 bytes would need 3600 bytes.
const std::vector<BrokenCase> kBrokenImages = {
    {"Empty", [](Bytes& f, std::size_t) { f.clear(); }, "no MZ header"},
    {"Text", [](Bytes& f, std::size_t) { f.assign(200, 'x'); }, "no MZ header"},
    {"CutInsideTheDosHeader", [](Bytes& f, std::size_t) { f.resize(63); }, "no MZ header"},
    {"PeOffsetBeyondTheEnd", [](Bytes& f, std::size_t) { brand::storeU32(f, 0x3C, 0x7FFFFFF0); }, "no PE signature"},
    {"NoPeSignature", [](Bytes& f, std::size_t pe) { f[pe] = 'X'; }, "no PE signature"},
    {"CutInsideTheOptionalHeader", [](Bytes& f, std::size_t pe) { f.resize(pe + 24 + 40); }, "cut inside its optional header"},
    {"NeitherPe32NorPe32Plus", [](Bytes& f, std::size_t pe) { brand::storeU16(f, pe + 24, 0x107); }, "neither a PE32 nor"},
    {"NoSections", [](Bytes& f, std::size_t pe) { brand::storeU16(f, pe + 6, 0); }, "section count"},
    {"BadAlignment", [](Bytes& f, std::size_t pe) { brand::storeU32(f, pe + 24 + 36, 0x300); }, "alignments"},
    {"SectionTableBeyondTheHeaders", [](Bytes& f, std::size_t pe) { brand::storeU16(f, pe + 6, 90); }, "section table"},
    {"CutInsideASection", [](Bytes& f, std::size_t) { f.resize(0x800); }, "cut short"},
    {"SectionsOverlap",
     [](Bytes& f, std::size_t pe) {
         // The size of the optional header is a 16-bit field; the remainder drops the two bytes of
         // the next field that the 32-bit read brings along.
         const std::size_t table = pe + 24 + brandtest::readU32(f, pe + 20) % 0x10000;
         brand::storeU32(f, table + 40 + 20, brandtest::readU32(f, table + 20));  // section 2 where section 1 is
     },
     "overlaps"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenImage, testing::ValuesIn(kBrokenImages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
