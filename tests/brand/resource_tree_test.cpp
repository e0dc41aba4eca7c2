// The resource tree: read from the sample images, written anew and read back,
// and refused where a crafted section would mislead the reader.
#include "branding.h"
#include "brand_fixtures.h"
#include "resource_tree.h"
#include "text.h"

#include <gtest/gtest.h>

namespace {

using brand::Bytes;
using brand::PeImage;
using brand::ResourceTree;

// Checks the resource tree of types, names and languages in three ways: as read from the sample
// images, as written to a new section, and as refused when the section's bytes are crafted.
// keyText and listing flatten a tree into sorted lines, so that two trees can be compared whatever
// the order of their entries. The crafted cases patch a sample's raw resource section, parse the
// image again and expect readResourceTree to fail with a given text. Offsets in those cases count
// from the start of that section.
std::string keyText(const brand::ResourceKey& key) {
    if (std::holds_alternative<std::uint32_t>(key)) return std::to_string(std::get<std::uint32_t>(key));
    std::string text = "\"";
    // The quotes keep a name made of digits apart from a number: the name 7 is shown as "7", the
    // id 7 without quotes.
    text.append(brand::encodeUtf8(std::get<std::u16string>(key))).append("\"");
    return text;
}

// Every resource as "type/name/language: size bytes, code page", in order.
std::vector<std::string> listing(const ResourceTree& tree) {
    std::vector<std::string> lines;
    for (const auto& type : tree.types)
        for (const auto& name : type.names)
            for (const auto& data : name.languages)
                lines.push_back(keyText(type.key) + "/" + keyText(name.key) + "/" + keyText(data.language) + ": " +
                                std::to_string(data.data.size()) + " bytes, code page " + std::to_string(data.codePage));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string dataOf(const ResourceTree& tree, std::uint32_t type, std::uint32_t id) {
    // Looks at the first language alone. A missing resource becomes a text of its own, so a
    // comparison fails with a readable message and no null pointer is followed.
    const auto* name = tree.find(type, id);
    if (!name || name->languages.empty()) return "(missing)";
    return std::string(name->languages[0].data.begin(), name->languages[0].data.end());
}

class SampleResources : public testing::TestWithParam<std::string> {};

TEST_P(SampleResources, AreReadAsTheResourceCompilerWroteThem) {
    const auto image = PeImage::parse(brandtest::fixtureBytes(GetParam()));
    ASSERT_TRUE(image) << image.error();
    const auto tree = brand::readResourceTree(*image);
    ASSERT_TRUE(tree) << tree.error();
    EXPECT_EQ(dataOf(*tree, brand::kRcDataType, 7000), "numbered data");
    ASSERT_NE(tree->type(brand::kStringType), nullptr);
    // Strings are stored in blocks of 16, and the block of an id is id / 16 + 1: ids 96 to 111 all
    // give 6 + 1 = 7.
    const auto* strings = tree->find(brand::kStringType, 7);  // ids 96 to 111
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->languages.size(), 2u) << "English and German";
    ASSERT_NE(tree->find(brand::kDialogType, 200), nullptr);
    ASSERT_NE(tree->find(brand::kGroupIconType, 1), nullptr);
    ASSERT_NE(tree->find(brand::kVersionType, 1), nullptr);
    // The type and resource given by name.
    const auto named = std::find_if(tree->types.begin(), tree->types.end(), [](const auto& t) {
        // The kind of key is tested first because std::get throws when the variant holds the other
        // alternative.
        return std::holds_alternative<std::u16string>(t.key) && std::get<std::u16string>(t.key) == u"SAMPLEDATA";
    });
    ASSERT_NE(named, tree->types.end());
    ASSERT_EQ(named->names.size(), 1u);
    EXPECT_EQ(std::get<std::u16string>(named->names[0].key), u"NAMED");
    EXPECT_EQ(std::string(named->names[0].languages[0].data.begin(), named->names[0].languages[0].data.end()),
              "named data");
}

// Branding with nothing to change writes the section anew: every resource
// comes back with its data and code page.
TEST_P(SampleResources, WrittenAnewReadBackTheSame) {
    const Bytes file = brandtest::fixtureBytes(GetParam());
    // The parsed image is a temporary that ends with this statement, while the tree is used to the
    // end of the test, so the tree must not depend on the image staying alive.
    const auto before = brand::readResourceTree(*PeImage::parse(file));
    ASSERT_TRUE(before);
    const auto branded = brand::brandImage(file, {});
    ASSERT_TRUE(branded) << branded.error();
    const auto image = PeImage::parse(branded->file);
    ASSERT_TRUE(image) << image.error();
    const auto after = brand::readResourceTree(*image);
    ASSERT_TRUE(after) << after.error();
    // Finds resources that were lost, added, resized or given another code page. The loop below
    // goes through the old tree only and compares contents, so an additional resource would show
    // up here and not there.
    EXPECT_EQ(listing(*after), listing(*before));
    for (const auto& type : before->types)
        for (const auto& name : type.names)
            for (const auto& data : name.languages) {
                // Entries are looked up by key and not by position, as the written section may
                // order them differently from the one read.
                const auto afterType = std::find_if(after->types.begin(), after->types.end(),
                                                     [&](const auto& t) { return t.key == type.key; });
                ASSERT_NE(afterType, after->types.end());
                const auto afterName = std::find_if(afterType->names.begin(), afterType->names.end(),
                                                     [&](const auto& n) { return n.key == name.key; });
                ASSERT_NE(afterName, afterType->names.end());
                const auto afterData = std::find_if(afterName->languages.begin(), afterName->languages.end(),
                                                     [&](const auto& d) { return d.language == data.language; });
                ASSERT_NE(afterData, afterName->languages.end());
                EXPECT_EQ(afterData->data, data.data) << keyText(type.key) << "/" << keyText(name.key);
            }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleResources, testing::ValuesIn(brandtest::sampleNames()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(ResourceSection, EntriesAreSortedAsTheLoaderSearchesThem) {
    // Entries are added out of order on purpose: type 10 before 3, 9000 before 8000, ZETA before
    // ALPHA and B before A. The checks below hold only if the writer sorts them.
    ResourceTree tree;
    tree.set(10, 9000, 0, Bytes{1});
    tree.set(10, 8000, 0, Bytes{2});
    tree.set(3, 2, 0x0409, Bytes{3});
    tree.set(3, 1, 0x0409, Bytes{4});
    brand::ResourceType named;
    named.key = std::u16string(u"ZETA");
    named.names.push_back({std::u16string(u"B"), {}, {{std::uint32_t{0}, Bytes{5}, 0}}});
    named.names.push_back({std::u16string(u"A"), {}, {{std::uint32_t{0}, Bytes{6}, 0}}});
    tree.types.push_back(named);
    brand::ResourceType alpha;
    alpha.key = std::u16string(u"ALPHA");
    alpha.names.push_back({std::uint32_t{1}, {}, {{std::uint32_t{0}, Bytes{7}, 0}}});
    tree.types.push_back(alpha);

    // The second argument is the address at which the section will be placed. Directory offsets
    // count from the section's start, but data entries hold image addresses, so 0x5000 has to be
    // subtracted to find the data again.
    const Bytes section = brand::writeResourceSection(tree, 0x5000);
    brand::ByteReader reader(section);
    // The root: two named types, then the numbered ones in ascending order.
    EXPECT_EQ(reader.u16(12), 2);
    // A directory has a 16-byte header, with the count of named entries at 12 and of numbered ones
    // at 14. Entries of 8 bytes follow, the key first and the offset 4 bytes later.
    EXPECT_EQ(reader.u16(14), 2);
    const auto nameAt = [&](std::uint32_t entry) {
        // The high bit marks a key as a name; the other 31 bits are the offset of a string that
        // begins with its length in UTF-16 units and has no terminating NUL.
        const std::uint32_t offset = entry & 0x7FFFFFFF;
        std::u16string text;
        for (std::uint16_t i = 0; i < reader.u16(offset); ++i) text += static_cast<char16_t>(reader.u16(offset + 2 + 2 * i));
        return text;
    };
    EXPECT_EQ(nameAt(reader.u32(16)), u"ALPHA");
    EXPECT_EQ(nameAt(reader.u32(24)), u"ZETA");
    // Two named entries fill offsets 16 to 31, so the numbered ones have their keys at 32 and 40,
    // and the offset belonging to type 10 is at 44.
    EXPECT_EQ(reader.u32(32), 3u);
    EXPECT_EQ(reader.u32(40), 10u);
    // The RT_RCDATA directory: 8000 before 9000; its data entry holds the
    // address of the data within the section placed at 0x5000.
    const std::uint32_t rcdata = reader.u32(44) & 0x7FFFFFFF;
    EXPECT_EQ(reader.u32(rcdata + 16), 8000u);
    EXPECT_EQ(reader.u32(rcdata + 24), 9000u);
    // Offset 20 is the second half of the first entry, so this follows 8000 to its languages. The
    // language's own offset, read next, needs no mask: a clear high bit means a data entry and not
    // a directory.
    const std::uint32_t languages = reader.u32(rcdata + 20) & 0x7FFFFFFF;
    const std::uint32_t entry = reader.u32(languages + 20);
    const std::uint32_t rva = reader.u32(entry);
    EXPECT_EQ(reader.u32(entry + 4), 1u);
    ASSERT_GE(rva, 0x5000u);
    EXPECT_EQ(reader.u8(rva - 0x5000), 2) << "the data of 8000";
    EXPECT_EQ((rva - 0x5000) % 8, 0u) << "data are aligned";
}

TEST(ResourceTree, SetReplacesAndRemoveDropsEmptyTypes) {
    ResourceTree tree;
    tree.set(10, 8000, 0, Bytes{1});
    tree.set(10, 8000, 0, Bytes{2});
    tree.set(10, 8000, 0x0407, Bytes{3});
    ASSERT_NE(tree.find(10, 8000), nullptr);
    // The second call met the same type, id and language and replaced the data; the third differed
    // in language and was added beside it.
    EXPECT_EQ(tree.find(10, 8000)->languages.size(), 2u);
    EXPECT_EQ(tree.find(10, 8000)->languages[0].data, Bytes{2});
    tree.remove(10, 8000);
    EXPECT_EQ(tree.find(10, 8000), nullptr);
    // Removing the last name takes the type with it, so no empty type directory is left to be
    // written.
    EXPECT_EQ(tree.type(10), nullptr);
}

// Crafted resource sections of the x64 sample.
struct CraftedCase {
    const char* name;
    std::function<void(Bytes& file, std::size_t section)> craft;
    const char* error;
};

class CraftedResources : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedResources, AreRefused) {
    Bytes file = brandtest::fixtureBytes("sample_x86_64.exe");
    const auto image = PeImage::parse(file);
    ASSERT_TRUE(image);
    // The image is parsed once before the crafting just to learn where the resource section lies
    // in the file.
    const auto& resources = image->sections()[static_cast<std::size_t>(image->sectionAt(image->directory(2).rva))];
    GetParam().craft(file, resources.rawPointer);
    const auto crafted = PeImage::parse(file);
    // The image itself must still parse: the damage is confined to the resource section, and the
    // refusal has to come from readResourceTree.
    ASSERT_TRUE(crafted) << crafted.error();
    const auto tree = brand::readResourceTree(*crafted);
    ASSERT_FALSE(tree);
    EXPECT_NE(tree.error().find(GetParam().error), std::string::npos) << tree.error();
}

// The path to the first resource: root entry, type entry, language entry.
std::size_t firstLanguageEntry(const Bytes& file, std::size_t section) {
    const std::size_t type = section + (brandtest::readU32(file, section + 20) & 0x7FFFFFFF);
    const std::size_t name = section + (brandtest::readU32(file, type + 20) & 0x7FFFFFFF);
    // Returns the place of the entry and not what it points to; callers add 4 to reach its offset
    // field.
    return name + 16;
}

// Offset 20 is the target of the root's first entry. 0x80000000 there means a directory at offset
// 0, which is the root itself, while 0x40 without the high bit means data where a type's directory
// is due. A count of 0xFFFF entries would need 524,280 bytes. For a fourth level, the high bit is
// set in a language entry, which should lead to data.
const std::vector<CraftedCase> kCrafted = {
    {"DirectoryPointingAtItself", [](Bytes& f, std::size_t s) { brand::storeU32(f, s + 20, 0x80000000); }, "used twice"},
    {"TooManyEntries", [](Bytes& f, std::size_t s) { brand::storeU16(f, s + 14, 0xFFFF); }, "outside their section"},
    {"SubdirectoryOutside", [](Bytes& f, std::size_t s) { brand::storeU32(f, s + 20, 0xFFFFFF00); }, "outside its section"},
    {"DataWhereADirectoryBelongs", [](Bytes& f, std::size_t s) { brand::storeU32(f, s + 20, 0x40); }, "where a resource type"},
    {"FourLevels",
     [](Bytes& f, std::size_t s) { brand::storeU32(f, firstLanguageEntry(f, s) + 4, 0x80000000 | 0x400); },
     "deeper than three levels"},
    {"DataOutsideTheImage",
     [](Bytes& f, std::size_t s) {
         // A data entry begins with the address of the data and has the size 4 bytes further on;
         // this case changes the address, the next one the size.
         const std::size_t entry = s + brandtest::readU32(f, firstLanguageEntry(f, s) + 4);
         brand::storeU32(f, entry, 0x7FFF0000);
     },
     "resource data"},
    {"DataLongerThanItsSection",
     [](Bytes& f, std::size_t s) {
         const std::size_t entry = s + brandtest::readU32(f, firstLanguageEntry(f, s) + 4);
         brand::storeU32(f, entry + 4, 0x10000000);
     },
     "resource data"},
    {"NameOutside",
     [](Bytes& f, std::size_t s) { brand::storeU32(f, s + 16, 0x80000000 | 0x00FFFFF0); }, "name outside"},
    {"EntryListedTwice",
     [](Bytes& f, std::size_t s) {
         // Copies the first root entry, key and offset, over the second. The directory is then
         // reached twice as well, but the message expected is the one about the entry.
         brand::storeU32(f, s + 24, brandtest::readU32(f, s + 16));
         brand::storeU32(f, s + 28, brandtest::readU32(f, s + 20));
     },
     "lists an entry twice"},
    // Two entries naming one string of three quarters of the section: what
    // a reader copies would outgrow its input, as it did by a thousandfold
    // for a tree of thousands of them.
    {"NamesLargerThanTheirSection",
     [](Bytes& f, std::size_t s) {
         const auto image = PeImage::parse(f);
         const std::size_t size = image->sections()[static_cast<std::size_t>(image->sectionAt(image->directory(2).rva))].rawSize;
         // The division comes before the mask, which makes the offset even. With a section of
         // 0x1000 bytes the string starts at 0x400 and has (4096 - 1024 - 2) / 2 = 1535 units,
         // ending exactly at the section's end. One copy takes 3070 bytes and fits; two take 6140
         // and exceed the section, though neither entry points outside it.
         const std::size_t string = size / 4 & ~std::size_t{1};
         brand::storeU16(f, s + string, static_cast<std::uint16_t>((size - string - 2) / 2));
         brand::storeU32(f, s + 16, 0x80000000 | static_cast<std::uint32_t>(string));
         brand::storeU32(f, s + 24, 0x80000000 | static_cast<std::uint32_t>(string));
     },
     "resource names that use more than their section"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CraftedResources, testing::ValuesIn(kCrafted),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
