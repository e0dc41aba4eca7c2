// Version numbers from the vendor's text, and the layout of the version
// resource (what Windows reads of it is shown under Wine and by pefile).
#include "text.h"
#include "version_info.h"

#include <gtest/gtest.h>

namespace {

// Checks version numbers on their way from the vendor's text into a version resource. parseVersion
// gives four numbers and the text to show, versionResource turns a VersionInfo into bytes,
// readVersionResource turns such bytes back, and changedVersion lays a change over an old version.
// The nesting test walks the bytes with nodeAt and not with readVersionResource, so a mistake
// shared by the writer and the reader would still be seen.
struct VersionCase {
    const char* given;
    // No numbers means that the text must be refused; the text below is then not looked at.
    std::optional<brand::VersionNumbers> numbers;
    const char* text = "";  // what the version strings show
};

TEST(Version, UpToFourNumbersEachBelow65536InTheDottedOrTheCommaForm) {
    // Missing numbers become 0. The dotted form may carry a suffix, which stays in the text but
    // not in the numbers: "2.5.1-beta" gives 2, 5, 1, 0. The comma form allows no suffix, and
    // mixing the two is refused. Leading zeros do not mean octal: "007.010" is 7 and 10. The
    // number of twenty digits is too large for 64 bits and must not wrap round into the allowed
    // range.
    const std::vector<VersionCase> cases = {
        {"2", brand::VersionNumbers{2, 0, 0, 0}, "2"},
        {"2.5", brand::VersionNumbers{2, 5, 0, 0}, "2.5"},
        {"2.5.1.4", brand::VersionNumbers{2, 5, 1, 4}, "2.5.1.4"},
        {"2.5.1-beta", brand::VersionNumbers{2, 5, 1, 0}, "2.5.1-beta"},
        {"10.0 build 7", brand::VersionNumbers{10, 0, 0, 0}, "10.0 build 7"},
        {"65535.0.0.65535", brand::VersionNumbers{65535, 0, 0, 65535}, "65535.0.0.65535"},
        {"007.010", brand::VersionNumbers{7, 10, 0, 0}, "007.010"},
        // A resource script's form gives the same numbers, and the text in dots.
        {"1,2,3,4", brand::VersionNumbers{1, 2, 3, 4}, "1.2.3.4"},
        {"1, 2, 3, 4", brand::VersionNumbers{1, 2, 3, 4}, "1.2.3.4"},
        {"2,5", brand::VersionNumbers{2, 5, 0, 0}, "2.5"},
        // Blanks at either end go, in both forms.
        {"  1.2.3.4 ", brand::VersionNumbers{1, 2, 3, 4}, "1.2.3.4"},
        {"\t1,2,3,4\t", brand::VersionNumbers{1, 2, 3, 4}, "1.2.3.4"},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"v2", std::nullopt},
        {"2..1", std::nullopt},
        {"2.", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
        {"1,2,", std::nullopt},
        {"1,2 beta", std::nullopt},
        {"1.2,3", std::nullopt},
        {"1,2.3", std::nullopt},
        {"1 .2", std::nullopt},
        {"65536", std::nullopt},
        {"1,65536", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto version = brand::parseVersion(c.given);
        if (c.numbers) {
            ASSERT_TRUE(version) << c.given << ": " << version.error();
            EXPECT_EQ(version->numbers, *c.numbers) << c.given;
            EXPECT_EQ(version->text, c.text) << c.given;
        } else {
            ASSERT_FALSE(version) << c.given;
            EXPECT_NE(version.error().find("is not a version"), std::string::npos);
        }
    }
}

TEST(VersionResource, ReadsBackWhatItWrites) {
    brand::VersionInfo info;
    info.fileVersion = {1, 2, 3, 4};
    info.productVersion = {5, 6, 7, 65535};
    // An empty value and a character outside ASCII are included because both must survive, and the
    // comparison below also demands the same order of strings.
    info.strings = {{u"ProductName", u"Photo Viewer"}, {u"CompanyName", u"ACME \u00C9ditions"}, {u"Comments", u""}};
    const auto read = brand::readVersionResource(brand::versionResource(info));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->fileVersion, info.fileVersion);
    EXPECT_EQ(read->productVersion, info.productVersion);
    EXPECT_EQ(read->strings, info.strings);
}

TEST(VersionResource, DataThatIsNoVersionInformationIsRefused) {
    EXPECT_FALSE(brand::readVersionResource(brand::Bytes{}));
    // The first two bytes claim a length of 65535, far beyond the 64 bytes there are.
    EXPECT_FALSE(brand::readVersionResource(brand::Bytes(64, 0xFF)));
    brand::Bytes cut = brand::versionResource({});
    // Leaves the length field at the start untouched, so it still states the full size.
    cut.resize(20);
    EXPECT_FALSE(brand::readVersionResource(cut)) << "its length says more than there is";
}

TEST(VersionChange, SetsWhatItNamesAndKeepsTheRest) {
    brand::VersionInfo old;
    old.fileVersion = {1, 0, 0, 0};
    old.productVersion = {1, 0, 0, 0};
    old.strings = {{u"CompanyName", u"ACME"}, {u"ProductName", u"Viewer"}, {u"ProductVersion", u"1.0"}};
    brand::VersionChange change;
    change.productVersion = brand::VersionNumbers{2, 0, 0, 0};
    // ProductVersion exists and is replaced where it stands; LegalCopyright is new and goes to the
    // end. No file version is set, so the old one stays.
    change.strings = {{u"ProductVersion", u"2.0"}, {u"LegalCopyright", u"(c) ACME"}};
    const brand::VersionInfo changed = brand::changedVersion(old, change);
    EXPECT_EQ(changed.fileVersion, old.fileVersion);
    EXPECT_EQ(changed.productVersion, (brand::VersionNumbers{2, 0, 0, 0}));
    const std::vector<std::pair<std::u16string, std::u16string>> strings = {
        {u"CompanyName", u"ACME"}, {u"ProductName", u"Viewer"}, {u"ProductVersion", u"2.0"}, {u"LegalCopyright", u"(c) ACME"}};
    EXPECT_EQ(changed.strings, strings);
    EXPECT_EQ(brand::changedVersion(std::nullopt, change).strings, change.strings) << "nothing to keep";
}

// One node of the resource: its length, value length, type, key and where
// its value and children begin.
struct Node {
    std::uint16_t length, valueLength, type;
    std::u16string key;
    // Offset from the start of the whole data, not of the node. For a node without a value of its
    // own, this is where its first child begins.
    std::size_t value;
};

Node nodeAt(const brand::Bytes& data, std::size_t at) {
    brand::ByteReader reader(data);
    Node node{reader.u16(at), reader.u16(at + 2), reader.u16(at + 4), {}, 0};
    std::size_t p = at + 6;
    while (reader.u16(p)) {
        node.key += static_cast<char16_t>(reader.u16(p));
        p += 2;
    }
    // Skips the key's NUL and rounds up to a multiple of 4. For the root, 6 bytes of header and 15
    // characters end at 36; 36 + 2 + 3 = 41 is rounded down to 40.
    node.value = (p + 2 + 3) & ~std::size_t{3};
    return node;
}

TEST(VersionResource, NestsItsNodesAsVersionInfoDoes) {
    brand::VersionInfo info;
    info.fileVersion = {1, 2, 3, 4};
    info.productVersion = {5, 6, 7, 8};
    info.strings = {{u"ProductName", u"Photo Viewer"}, {u"CompanyName", u"ACME \u00C9ditions"}};
    const brand::Bytes data = brand::versionResource(info);
    brand::ByteReader reader(data);

    const Node root = nodeAt(data, 0);
    EXPECT_EQ(root.length, data.size());
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    // The fixed block is binary, so its length counts bytes: 13 fields of 4 bytes.
    EXPECT_EQ(root.valueLength, 52);
    EXPECT_EQ(root.value, 40u);
    EXPECT_EQ(reader.u32(40), 0xFEEF04BDu);
    EXPECT_EQ(reader.u32(48), 0x00010002u) << "file version 1.2";
    EXPECT_EQ(reader.u32(52), 0x00030004u) << "file version .3.4";
    EXPECT_EQ(reader.u32(56), 0x00050006u);
    EXPECT_EQ(reader.u32(60), 0x00070008u);

    // The root's value starts at 40 and takes 52 bytes; 92 is already a multiple of 4, so the
    // first child follows without padding.
    const Node stringFileInfo = nodeAt(data, 92);
    EXPECT_EQ(stringFileInfo.key, u"StringFileInfo");
    const Node table = nodeAt(data, stringFileInfo.value);
    // Language 0x0409 and code page 0x04B0, which is 1200, in hex digits. The translation checked
    // at the end holds the same pair, by which a program finds this table.
    EXPECT_EQ(table.key, u"040904B0");
    const Node first = nodeAt(data, table.value);
    EXPECT_EQ(first.key, u"ProductName");
    EXPECT_EQ(first.type, 1);
    EXPECT_EQ(first.valueLength, 13) << "characters with the terminating NUL";
    std::u16string value;
    for (std::size_t p = first.value; reader.u16(p); p += 2) value += static_cast<char16_t>(reader.u16(p));
    EXPECT_EQ(value, u"Photo Viewer");
    // A node can end off a 4-byte boundary, so its length is rounded up to reach the next one.
    // Here the key is padded to 32 bytes, the value's 26 bytes end at 58, and the second string
    // begins at 60.
    const Node second = nodeAt(data, (table.value + first.length + 3) & ~std::size_t{3});
    EXPECT_EQ(second.key, u"CompanyName");
    EXPECT_EQ(second.valueLength, 14);
    // A table ends with its last string: 13 characters and the NUL.
    EXPECT_EQ(stringFileInfo.value + table.length, second.value + 2 * 14);

    const Node varFileInfo = nodeAt(data, (92 + stringFileInfo.length + 3) & ~std::size_t{3});
    EXPECT_EQ(varFileInfo.key, u"VarFileInfo");
    const Node translation = nodeAt(data, varFileInfo.value);
    EXPECT_EQ(translation.key, u"Translation");
    EXPECT_EQ(translation.type, 0) << "binary";
    EXPECT_EQ(translation.valueLength, 4);
    EXPECT_EQ(reader.u16(translation.value), 0x0409);
    EXPECT_EQ(reader.u16(translation.value + 2), 1200);
    EXPECT_EQ(translation.value + 4, data.size()) << "the translation ends the resource";
}

} // namespace
