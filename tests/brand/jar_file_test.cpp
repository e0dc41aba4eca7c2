// The jar appended to the executable: what is accepted as one, and what goes
// behind the image.
#include "brand_fixtures.h"
#include "jar_file.h"

#include <gtest/gtest.h>

namespace {

using brand::Bytes;

// Where the sample jar's end record and central directory are.
struct Layout {
    // Both are offsets from the jar's first byte.
    std::size_t end;
    std::size_t directory;
};

Layout layoutOf(const Bytes& jar) {
    // The end record takes 22 bytes when no comment follows, so it starts at a fixed distance from
    // the end. Its field at 16 holds the offset of the central directory.
    const std::size_t end = jar.size() - 22;  // the jar tool writes no comment
    return {end, brandtest::readU32(jar, end + 16)};
}

TEST(Jar, TheSampleJarIsAccepted) {
    const Bytes jar = brandtest::fixtureBytes("hello.jar");
    const auto summary = brand::checkJar(jar);
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_GE(summary->entries, 3u) << "the manifest, the package folder and the class";
    EXPECT_EQ(brand::jarBehindImage(jar, 0x12345), jar) << "a jar keeps its own offsets";
}

TEST(Jar, ACommentAfterTheEndRecordIsAccepted) {
    Bytes jar = brandtest::fixtureBytes("hello.jar");
    const Layout layout = layoutOf(jar);
    // The length field at 20 has to match the five bytes added next. Without it they would be
    // stray data behind the record, which is refused.
    brand::storeU16(jar, layout.end + 20, 5);
    jar.insert(jar.end(), {'h', 'e', 'l', 'l', 'o'});
    EXPECT_TRUE(brand::checkJar(jar));
}

struct BrokenJarCase {
    const char* name;
    // Gets the layout of the intact jar, so it can aim at a field by its offset.
    std::function<void(Bytes&, const Layout&)> damage;
    const char* error;
};

class BrokenJar : public testing::TestWithParam<BrokenJarCase> {};

TEST_P(BrokenJar, IsRefused) {
    Bytes jar = brandtest::fixtureBytes("hello.jar");
    const Layout layout = layoutOf(jar);
    // The layout is taken before this call because the damage may remove the very record it is
    // read from.
    GetParam().damage(jar, layout);
    const auto summary = brand::checkJar(jar);
    ASSERT_FALSE(summary);
    EXPECT_NE(summary.error().find(GetParam().error), std::string::npos) << summary.error();
}

// Each case alters a fresh copy of the sample jar and names a part of the expected reason.
const std::vector<BrokenJarCase> kBrokenJars = {
    {"Empty", [](Bytes& j, const Layout&) { j.clear(); }, "too short"},
    {"NoZip", [](Bytes& j, const Layout&) { j.assign(100, 'x'); }, "no zip end record"},
    {"CutShort", [](Bytes& j, const Layout& l) { j.resize(l.end + 10); }, "no zip end record"},
    {"DataAfterTheEndRecord", [](Bytes& j, const Layout&) { j.push_back(0); }, "no zip end record"},
    {"SeveralDisks", [](Bytes& j, const Layout& l) { brand::storeU16(j, l.end + 4, 1); }, "several disks"},
    {"NoEntries",
     [](Bytes& j, const Layout& l) {
         // Offset 8 counts the entries on this disk and 10 those in total. Both are cleared so
         // that they still agree.
         brand::storeU16(j, l.end + 8, 0);
         brand::storeU16(j, l.end + 10, 0);
     },
     "without entries"},
    {"BehindAStub", [](Bytes& j, const Layout&) { j.insert(j.begin(), {'M', 'Z', 0, 0}); }, "does not begin with its first entry"},
    {"DirectoryNotWhereItSays", [](Bytes& j, const Layout& l) { brand::storeU32(j, l.end + 16, static_cast<std::uint32_t>(l.directory + 4)); },
     "central directory is not where"},
    {"DamagedDirectory", [](Bytes& j, const Layout& l) { j[l.directory] = 'X'; }, "damaged central directory"},
    {"EntryNotWhereItSays", [](Bytes& j, const Layout& l) { brand::storeU32(j, l.directory + 42, 7); }, "entry 1 is not where it says"},
    {"CountTooHigh",
     [](Bytes& j, const Layout& l) {
         // readU32 takes in the neighbouring field too, and the remainder keeps the low 16 bits:
         // two counts of 3 read as 0x00030003, which gives 3, and 4 is stored. The directory then
         // ends before the last announced entry.
         brand::storeU16(j, l.end + 8, static_cast<std::uint16_t>(brandtest::readU32(j, l.end + 8) % 0x10000 + 1));
         brand::storeU16(j, l.end + 10, static_cast<std::uint16_t>(brandtest::readU32(j, l.end + 10) % 0x10000 + 1));
     },
     "damaged central directory"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenJar, testing::ValuesIn(kBrokenJars),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
