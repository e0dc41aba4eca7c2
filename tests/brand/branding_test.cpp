// The branded image made from the sample executables: what changes, what
// stays, and the launchers the tool refuses.
#include "branding.h"
#include "config/rc4.h"
#include "brand_fixtures.h"
#include "jar_file.h"
#include "pe_image.h"
#include "resource_tree.h"
#include "text.h"

#include <gtest/gtest.h>

namespace {

using brand::Bytes;
using brand::PeImage;

// Static storage keeps the bytes for the whole run, so a branding made from them can outlive the
// function that built it.
const Bytes& sampleJar() {
    static const Bytes jar = brandtest::fixtureBytes("hello.jar");
    return jar;
}

// A failed check is recorded without ending the test, because GoogleTest's fatal assertions cannot
// be used in a function that returns a value. The empty summary lets the caller carry on after the
// recorded failure.
brand::AppendedJar appendedJar(const Bytes& jar) {
    auto summary = brand::checkJar(jar);
    EXPECT_TRUE(summary) << summary.error();
    return brand::AppendedJar{brand::JarSource::inMemory(jar), summary ? *summary : brand::JarSummary{}};
}

// The branded executable's bytes, its jar included.
Bytes wholeFile(const brand::BrandedImage& branded) {
    Bytes file;
    // The writer hands the file over in pieces, so the order of the calls is the order of the
    // bytes.
    const auto written = brand::writeBrandedImage(branded, [&](std::span<const std::uint8_t> piece) {
        file.insert(file.end(), piece.begin(), piece.end());
    });
    EXPECT_TRUE(written) << written.error();
    return file;
}

// Sets an icon, version, settings and jar at once. A part that cannot be read is recorded as a
// failure and left unset, so no failed result is dereferenced.
brand::Branding fullBranding() {
    brand::Branding branding;
    auto icon = brand::readIconImages(brandtest::fixtureBytes("sample.ico"));
    EXPECT_TRUE(icon) << icon.error();
    if (icon) branding.icon = *icon;
    brand::VersionChange version;
    version.fileVersion = {2, 5, 1, 0};
    version.productVersion = {2, 5, 0, 0};
    // ProductName is not in this list, so the sample's own value has to survive, which the
    // resource test relies on.
    version.strings = {{u"OriginalFilename", u"viewer.exe"}, {u"CompanyName", u"ACME"}};
    branding.version = version;
    // The lines end in a bare \n here, while the embedded settings are expected with \r\n.
    const std::string ini = "[Java Runtime Environment]\nMain Class=com.acme.Viewer\n";
    auto settings = brand::readSettingsIni(Bytes(ini.begin(), ini.end()));
    EXPECT_TRUE(settings);
    if (settings) branding.settings = brand::EmbeddedSettings{*settings, "{UPGRADE-CODE}"};
    branding.jar = appendedJar(sampleJar());
    return branding;
}

// Numeric keys become decimal text, so a type can be compared with strings such as "14", and named
// keys become UTF-8 for messages.
std::string keyOf(const brand::ResourceKey& key) {
    return std::holds_alternative<std::uint32_t>(key) ? std::to_string(std::get<std::uint32_t>(key))
                                                      : brand::encodeUtf8(std::get<std::u16string>(key));
}

// Gives the first section of that name, or null when there is none. The pointer leads into the
// image's sections, so the image has to outlive it.
const brand::SectionHeader* sectionNamed(const PeImage& image, const std::string& name) {
    for (const auto& section : image.sections())
        if (section.displayName() == name) return &section;
    return nullptr;
}

// Brands one sample with the full branding before each test and keeps both files, raw and parsed,
// so that the tests can compare them field by field and byte by byte.
class BrandedSample : public testing::TestWithParam<std::string> {
protected:
    // A fatal failure here makes GoogleTest skip the test body, which is why the bodies use the
    // two optional images without checking them.
    void SetUp() override {
        input = brandtest::fixtureBytes(GetParam());
        auto made = brand::brandImage(input, fullBranding());
        ASSERT_TRUE(made) << made.error();
        branded = wholeFile(*made);
        details = made->details;
        notes = made->notes;
        auto before = PeImage::parse(input);
        auto after = PeImage::parse(branded);
        ASSERT_TRUE(before && after) << after.error();
        inputImage.emplace(std::move(*before));
        image.emplace(std::move(*after));
    }
    // Declared ahead of the images parsed from them, so these bytes are destroyed after the
    // images.
    Bytes input, branded;
    std::vector<std::string> notes, details;
    // Empty until SetUp has parsed both files.
    std::optional<PeImage> inputImage, image;
};

TEST_P(BrandedSample, IsAValidImageWithItsChecksumAndOnlyTheJarBehindItsSections) {
    EXPECT_EQ(image->is64(), inputImage->is64());
    const Bytes jar = brandtest::fixtureBytes("hello.jar");
    // The two sizes add up to the whole file, so there is no room for padding or a leftover symbol
    // table between the last section and the jar.
    EXPECT_EQ(image->endOfSections() + jar.size(), branded.size());
    EXPECT_TRUE(std::equal(jar.begin(), jar.end(), branded.end() - static_cast<std::ptrdiff_t>(jar.size())));
    // The tail must pass as a jar by itself, with its offsets counted from its own first byte and
    // not from the start of the executable.
    EXPECT_TRUE(brand::checkJar(std::span(branded).subspan(static_cast<std::size_t>(image->endOfSections()))));
    // The sum is taken over the whole file, so it has to be computed with the jar already in
    // place.
    EXPECT_EQ(brandtest::readU32(branded, image->checksumOffset()), brand::peChecksum(branded, image->checksumOffset()));
    EXPECT_EQ(image->pointerToSymbolTable(), 0u);
    EXPECT_EQ(image->numberOfSymbols(), 0u);
    // The image's size covers its sections, each after the last.
    const auto& last = image->sections().back();
    // Offset 56 is SizeOfImage in PE32 and PE32+ alike, so one offset serves both samples. With an
    // alignment of 0x1000, a last section at 0x5000 with an extent of 0x1234 ends at 0x6234 and
    // gives 0x7000.
    EXPECT_EQ(brandtest::readU32(branded, image->optionalHeaderOffset() + 56),
              brand::alignUp(last.virtualAddress + last.extent(), image->sectionAlignment()));
    // Said only to a vendor who asks (--verbose).
    EXPECT_NE(std::find(details.begin(), details.end(), "the launcher's symbol table and debugging sections are left out"),
              details.end());
    // The dropped symbol table belongs in the details. The notes stay empty for a plain launcher,
    // so a message moved from one list to the other fails here.
    EXPECT_TRUE(notes.empty());
}

TEST_P(BrandedSample, KeepsTheCodeAndDataSectionsAndHeaderFlags) {
    // The resource section is the dividing line: its size changes with the branding, so what lies
    // behind it may move, and what lies before it must not.
    const auto* resources = sectionNamed(*inputImage, ".rsrc");
    ASSERT_NE(resources, nullptr);
    // Everything up to the resources, the headers' flags and entry point included.
    for (std::size_t i = 0; i < inputImage->sections().size(); ++i) {
        const auto& section = inputImage->sections()[i];
        if (section.virtualAddress >= resources->virtualAddress) continue;
        // The same index finds the same section because none before the resources is dropped, and
        // a removal there would shift the pairs.
        const auto* same = &image->sections()[i];
        EXPECT_EQ(same->virtualAddress, section.virtualAddress);
        EXPECT_EQ(same->rawPointer, section.rawPointer);
        EXPECT_TRUE(std::equal(input.begin() + section.rawPointer, input.begin() + section.rawPointer + section.rawSize,
                               branded.begin() + same->rawPointer))
            << section.displayName();
    }
    const std::size_t optional = image->optionalHeaderOffset();
    EXPECT_EQ(brandtest::readU32(branded, optional + 16), brandtest::readU32(input, optional + 16)) << "entry point";
    // These four bytes cover two 16-bit fields, the subsystem at 68 and the DLL characteristics at
    // 70.
    EXPECT_EQ(brandtest::readU32(branded, optional + 68), brandtest::readU32(input, optional + 68))
        << "subsystem and DLL characteristics";
    EXPECT_EQ(image->directory(1).rva, inputImage->directory(1).rva) << "imports";
    // No debugging section is left, and the relocations moved with their section.
    for (const auto& section : image->sections()) EXPECT_NE(section.displayName().rfind(".debug", 0), 0u);
    // A section that stays keeps its name, cut to eight characters, without
    // the symbol table that held it in full.
    std::vector<std::string> names;
    for (const auto& section : image->sections()) names.push_back(section.displayName());
    // In a COFF header a name such as /4 is an offset into the string table behind the symbol
    // table. With that table gone it would lead nowhere.
    for (const auto& name : names) EXPECT_NE(name[0], '/') << name;
    if (!image->is64()) {
        // .eh_frame has nine characters and loses its last one. The check is made for the 32-bit
        // sample alone.
        EXPECT_NE(std::find(names.begin(), names.end(), ".eh_fram"), names.end());
    }
    const auto* relocations = sectionNamed(*image, ".reloc");
    const auto* oldRelocations = sectionNamed(*inputImage, ".reloc");
    ASSERT_TRUE(relocations && oldRelocations);
    // Directory 5 is the base relocation table. Its address may change, but its distance from the
    // start of .reloc may not: a table at the very start of the section gives 0 before and after
    // the move.
    EXPECT_EQ(image->directory(5).rva - relocations->virtualAddress,
              inputImage->directory(5).rva - oldRelocations->virtualAddress);
    // The contents must match although the section may now lie elsewhere in the file, so each side
    // uses its own raw pointer.
    EXPECT_TRUE(std::equal(input.begin() + oldRelocations->rawPointer,
                           input.begin() + oldRelocations->rawPointer + oldRelocations->rawSize,
                           branded.begin() + relocations->rawPointer));
}

TEST_P(BrandedSample, ReplacesIconVersionAndSettingsAndKeepsTheOtherResources) {
    const auto before = brand::readResourceTree(*inputImage);
    const auto after = brand::readResourceTree(*image);
    ASSERT_TRUE(before && after) << after.error();
    const brand::Branding branding = fullBranding();

    // The icon group lists the new images under new ids; the old icons are gone.
    const auto* group = after->find(brand::kGroupIconType, 1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->languages.size(), 1u);
    EXPECT_EQ(std::get<std::uint32_t>(group->languages[0].language), 0x0409u) << "the old group's language";
    const auto ids = brand::iconIdsOfGroup(group->languages[0].data);
    ASSERT_EQ(ids.size(), branding.icon.size());
    // As many icon resources as the group has ids: an old icon left behind would make the count
    // too high.
    ASSERT_EQ(after->type(brand::kIconType)->names.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The ids follow the order of the images, so the id at position i must lead to image i of
        // the branding.
        const auto* icon = after->find(brand::kIconType, ids[i]);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->languages[0].data, branding.icon[i].data);
    }
    // The sample's own strings, changed or kept, then those added.
    brand::VersionInfo version;
    version.fileVersion = {2, 5, 1, 0};
    version.productVersion = {2, 5, 0, 0};
    version.strings = {{u"ProductName", u"Sample"}, {u"OriginalFilename", u"viewer.exe"}, {u"CompanyName", u"ACME"}};
    // The resource is compared as a whole with one built from the expected values, so the order of
    // the strings counts as well as their text.
    EXPECT_EQ(after->find(brand::kVersionType, 1)->languages[0].data, brand::versionResource(version));

    // Resource 9000 opens with the upgrade code, and its text opens 8000.
    const auto* keyResource = after->find(brand::kRcDataType, brand::kEmbeddedKeyTextResource);
    const auto* settingsResource = after->find(brand::kRcDataType, brand::kEmbeddedSettingsResource);
    ASSERT_TRUE(keyResource && settingsResource);
    // RC4 undoes itself: enciphering the stored bytes again with the same key text gives back the
    // plain ones. The steps have to run in this order, because the text recovered here is the key
    // for the settings.
    const std::u16string keyText =
        brand::fromUtf16LittleEndian(encipherWithKeyText("{UPGRADE-CODE}", keyResource->languages[0].data));
    EXPECT_EQ(keyText.size(), 32u);
    const std::u16string settings = brand::fromUtf16LittleEndian(
        encipherWithKeyText(brand::encodeUtf8(keyText), settingsResource->languages[0].data));
    // Each \n of the ini text has become \r\n.
    EXPECT_EQ(settings, u"[Java Runtime Environment]\r\nMain Class=com.acme.Viewer\r\n");

    // Everything else is as it was.
    for (const auto& type : before->types) {
        const std::string typeName = keyOf(type.key);
        // Types 3, 14 and 16 are icons, icon groups and version information, which the branding
        // replaces. RCDATA is not skipped, so such resources of the sample's own must survive
        // beside the added ones.
        if (typeName == "3" || typeName == "14" || typeName == "16") continue;
        for (const auto& name : type.names) {
            // Looked up by key and not by position, since added resources can shift the places of
            // the old ones.
            const auto afterType = std::find_if(after->types.begin(), after->types.end(), [&](const auto& t) { return t.key == type.key; });
            ASSERT_NE(afterType, after->types.end()) << typeName;
            const auto afterName = std::find_if(afterType->names.begin(), afterType->names.end(), [&](const auto& n) { return n.key == name.key; });
            ASSERT_NE(afterName, afterType->names.end()) << typeName << "/" << keyOf(name.key);
            ASSERT_EQ(afterName->languages.size(), name.languages.size());
            for (std::size_t i = 0; i < name.languages.size(); ++i) EXPECT_EQ(afterName->languages[i].data, name.languages[i].data);
        }
    }
}

// A branded executable brands again: the tool takes its own output.
TEST_P(BrandedSample, BrandsAgainWithoutItsJar) {
    brand::Branding branding = fullBranding();
    // A jar from the first pass would be data behind the last section, which brandImage refuses in
    // its input.
    branding.jar.reset();
    const auto once = brand::brandImage(input, branding);
    ASSERT_TRUE(once);
    // Only the product's version and name change; the rest stays as the
    // first branding wrote it.
    branding.version = brand::VersionChange{std::nullopt, brand::VersionNumbers{3, 0, 0, 0}, {{u"ProductName", u"Photo Viewer 2"}}};
    // The input is now the first pass's output, so its icons, strings and settings are the old
    // ones to be replaced or kept.
    const auto twice = brand::brandImage(once->file, branding);
    ASSERT_TRUE(twice) << twice.error();
    const auto image = PeImage::parse(twice->file);
    ASSERT_TRUE(image);
    const auto tree = brand::readResourceTree(*image);
    ASSERT_TRUE(tree);
    const auto version = brand::readVersionResource(tree->find(brand::kVersionType, 1)->languages[0].data);
    ASSERT_TRUE(version) << version.error();
    EXPECT_EQ(version->fileVersion, (brand::VersionNumbers{2, 5, 1, 0}));
    EXPECT_EQ(version->productVersion, (brand::VersionNumbers{3, 0, 0, 0}));
    const std::vector<std::pair<std::u16string, std::u16string>> strings = {
        {u"ProductName", u"Photo Viewer 2"}, {u"OriginalFilename", u"viewer.exe"}, {u"CompanyName", u"ACME"}};
    // A changed string keeps its place in the list: ProductName stays first with its new text.
    EXPECT_EQ(version->strings, strings);
    EXPECT_EQ(tree->type(brand::kIconType)->names.size(), branding.icon.size()) << "no icons of the first branding left";
}

// GoogleTest allows just letters, digits and underscores in these names, so the part from the dot
// on is cut: sample_x86_64.exe becomes sample_x86_64.
INSTANTIATE_TEST_SUITE_P(Samples, BrandedSample, testing::ValuesIn(brandtest::sampleNames()),
                         [](const auto& info) { return info.param.substr(0, info.param.find('.')); });

TEST(BrandImage, DropsASignatureAndSaysSo) {
    Bytes file = brandtest::fixtureBytes("sample_x86_64.exe");
    const auto image = PeImage::parse(file);
    ASSERT_TRUE(image);
    // A certificate table behind the symbol table, 8-byte aligned.
    file.resize(brand::alignUp(file.size(), 8), 0);
    // Taken after the padding and before the insertion, so this is the offset of the table's first
    // byte.
    const auto certificate = static_cast<std::uint32_t>(file.size());
    file.insert(file.end(), 64, 0x30);
    // Unlike the other data directories, this one holds a file offset and not a virtual address,
    // so the file's size can be stored as it is. The table's length follows four bytes later.
    brand::storeU32(file, image->directoryOffset(brand::kCertificateDirectory), certificate);
    brand::storeU32(file, image->directoryOffset(brand::kCertificateDirectory) + 4, 64);
    // An empty branding shows what the tool does to a signed launcher without being asked for any
    // change.
    const auto branded = brand::brandImage(file, {});
    ASSERT_TRUE(branded) << branded.error();
    const auto after = PeImage::parse(branded->file);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->directory(brand::kCertificateDirectory).rva, 0u);
    // No jar was requested, so the file has to end with its sections, and neither the certificate
    // nor the symbol table may remain.
    EXPECT_EQ(after->endOfSections(), branded->file.size());
    EXPECT_NE(std::find(branded->notes.begin(), branded->notes.end(),
                        "the launcher's signature is left out: sign the branded executable"),
              branded->notes.end());
}

// One way to make a good launcher unacceptable, with a part of the message that must result. The
// name becomes part of the test's name.
struct RefusedCase {
    const char* name;
    // Receives the image as parsed before the change, which tells it where the header fields are.
    std::function<void(Bytes&, const PeImage&)> change;
    const char* error;
};

class RefusedLauncher : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLauncher, GivesAReason) {
    Bytes file = brandtest::fixtureBytes("sample_x86_64.exe");
    const auto image = PeImage::parse(file);
    ASSERT_TRUE(image);
    // Runs after the parse, since a change such as filling the file with 'x' leaves nothing to
    // parse.
    GetParam().change(file, *image);
    const auto branded = brand::brandImage(file, fullBranding());
    ASSERT_FALSE(branded);
    EXPECT_NE(branded.error().find(GetParam().error), std::string::npos) << branded.error();
}

// Every case starts from a fresh copy of the 64-bit sample, so the changes do not add up.
const std::vector<RefusedCase> kRefused = {
    {"NotAnExecutable", [](Bytes& f, const PeImage&) { f.assign(1000, 'x'); }, "the launcher is not an executable"},
    {"AJarAlreadyAppended",
     [](Bytes& f, const PeImage&) {
         const Bytes jar = brandtest::fixtureBytes("hello.jar");
         f.insert(f.end(), jar.begin(), jar.end());
     },
     "data behind its last section"},
    {"NoResources",
     [](Bytes& f, const PeImage& image) { brand::storeU32(f, image.directoryOffset(brand::kResourceDirectory), 0); },
     "carries no resources"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedLauncher, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal input must give equal key text, and a change in either the code or a single settings byte
// must give a different one.
TEST(SettingsKeyText, DependsOnTheUpgradeCodeAndTheSettings) {
    const Bytes a = {1, 2, 3};
    const Bytes b = {1, 2, 4};
    EXPECT_EQ(brand::settingsKeyText("code", a), brand::settingsKeyText("code", a));
    EXPECT_NE(brand::settingsKeyText("code", a), brand::settingsKeyText("code", b));
    EXPECT_NE(brand::settingsKeyText("code", a), brand::settingsKeyText("other", a));
    // The characters are all ASCII, so the key text survives the way through UTF-16 in the
    // resource and back to UTF-8 unchanged.
    EXPECT_EQ(brand::settingsKeyText("code", a).find_first_not_of("0123456789abcdef"), std::string::npos);
}

} // namespace
