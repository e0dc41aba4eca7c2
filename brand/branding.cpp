/*
 * Builds the branded executable in memory from the launcher's bytes. brandImage parses the image,
 * edits its resource tree, writes the resource section anew, moves the sections behind it and
 * patches the headers to match. The helpers ahead of it either edit the tree or refuse a launcher
 * whose layout could not survive the move, so those checks run before the output is laid out. The
 * jar is not held with the image: brandImage reads it once for the checksum and writeBrandedImage
 * reads it again for the output, so its source must not change between the two calls.
 */
#include "branding.h"

#include "config/md5.h"
#include "config/rc4.h"
#include "jar_file.h"
#include "pe_image.h"
#include "resource_tree.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <set>

namespace brand {

namespace {

constexpr std::uint16_t kNeutralLanguage = 0;
constexpr std::uint32_t kVersionId = 1;

// "/4": the name is a string of the symbol table, at offset 4.
bool hasLongName(const SectionHeader& section) {
    // The name field has eight bytes, so "/4" and "/1234567" pass while "/" and "/4a" do not.
    // Allowing digits only lets shortName give the rest to stoull, which throws when there is no
    // number.
    const std::string name = section.displayName();
    return name.size() > 1 && name.size() <= 8 && name[0] == '/' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDebugSection(const SectionHeader& section) {
    // Discardable alone is not enough: the base relocations are usually marked so too, and they
    // must stay.
    return (section.characteristics & kSectionDiscardable) &&
           (hasLongName(section) || section.displayName().rfind(".debug", 0) == 0);
}

// The symbol table goes, and with it the strings that long section names
// point to: a section that stays (.eh_frame of a 32-bit image) keeps the
// first eight characters of its name, which is all the loader ever reads.
std::array<std::uint8_t, 8> shortName(const PeImage& image, const SectionHeader& section) {
    // Without a symbol table there is no string table to look in, and the "/4" stays as it is.
    if (!hasLongName(section) || !image.pointerToSymbolTable()) return section.name;
    // A COFF symbol takes 18 bytes and the string table follows the last one: with the symbols at
    // 1000 and 10 of them, the strings begin at 1180 and "/4" is read from 1184. The offset counts
    // from the table's four-byte length field, hence 4 for the first string.
    const std::uint64_t strings = std::uint64_t{image.pointerToSymbolTable()} + 18ull * image.numberOfSymbols();
    const std::uint64_t at = strings + std::stoull(section.displayName().substr(1));
    std::array<std::uint8_t, 8> name{};
    const Bytes& file = image.file();
    // Stops at the eighth character, at the terminating zero or at the end of the file; the rest
    // of the name stays zero. ".eh_frame" becomes ".eh_fram".
    for (std::size_t i = 0; i < name.size() && at + i < file.size() && file[static_cast<std::size_t>(at + i)]; ++i)
        name[i] = file[static_cast<std::size_t>(at + i)];
    return name[0] ? name : section.name;
}

// The first language of a resource, for its replacement.
std::uint16_t languageOf(const ResourceName* name, std::uint16_t otherwise) {
    // A language entry can also carry a string as its key; that one, like a resource without
    // languages, gives the fallback.
    if (!name || name->languages.empty() || !std::holds_alternative<std::uint32_t>(name->languages.front().language))
        return otherwise;
    return static_cast<std::uint16_t>(std::get<std::uint32_t>(name->languages.front().language));
}

// The application's icon is the first icon group: its data is replaced and
// the icons only it used give way to the new ones.
Result<Done> replaceIcon(ResourceTree& tree, const std::vector<IconImage>& images) {
    ResourceType* groups = tree.type(kGroupIconType);
    std::uint32_t groupId = 1;
    std::uint16_t language = 0x0409;
    // Groups can share images, so an icon that another group lists must survive the replacement.
    std::set<std::uint16_t> stillUsed;
    std::vector<std::uint16_t> replaced;
    if (groups && !groups->names.empty()) {
        // Finds the group that sorts first: named ones before numbered ones, then the lowest
        // number, so 2 wins over 5. Two named groups compare as equal, which is enough because a
        // named winner is refused just below.
        const auto first = std::min_element(groups->names.begin(), groups->names.end(), [](const auto& a, const auto& b) {
            const bool aId = std::holds_alternative<std::uint32_t>(a.key);
            const bool bId = std::holds_alternative<std::uint32_t>(b.key);
            if (aId != bId) return !aId;  // names sort first
            return aId && std::get<std::uint32_t>(a.key) < std::get<std::uint32_t>(b.key);
        });
        if (!std::holds_alternative<std::uint32_t>(first->key))
            return failure("the launcher's first icon group is named, not numbered");
        // The new group takes over the old one's number and language, so code that loads the icon
        // by that number still finds one.
        groupId = std::get<std::uint32_t>(first->key);
        language = languageOf(&*first, language);
        // The images of all the group's languages are gathered, not just those of the language the
        // new group gets.
        for (const auto& data : first->languages) {
            const auto ids = iconIdsOfGroup(data.data);
            replaced.insert(replaced.end(), ids.begin(), ids.end());
        }
        for (const auto& other : groups->names) {
            if (&other == &*first) continue;
            for (const auto& data : other.languages)
                for (const auto id : iconIdsOfGroup(data.data)) stillUsed.insert(id);
        }
    }
    // groups and first point into the tree, so what is needed of them has been copied out before
    // this first change.
    for (const auto id : replaced)
        if (!stillUsed.count(id)) tree.remove(kIconType, id);

    // The new images are numbered from one past the highest icon left: if 1, 2 and 7 remain, they
    // become 8, 9 and so on. Counting after the removal lets freed numbers be used again.
    std::uint32_t firstId = 1;
    if (const ResourceType* icons = tree.type(kIconType))
        for (const auto& icon : icons->names)
            if (std::holds_alternative<std::uint32_t>(icon.key))
                firstId = std::max(firstId, std::get<std::uint32_t>(icon.key) + 1);
    // Icon groups refer to their images by 16-bit numbers, so the last new number must fit in one.
    if (firstId + images.size() > 0xFFFF) return failure("too many icon images");

    tree.remove(kGroupIconType, groupId);
    // The group is told only the first number; the loop below must store image i at firstId + i,
    // in the same order, or the group's entries point to the wrong images.
    tree.set(kGroupIconType, groupId, language, iconGroup(images, static_cast<std::uint16_t>(firstId)));
    for (std::size_t i = 0; i < images.size(); ++i)
        tree.set(kIconType, static_cast<std::uint32_t>(firstId + i), language, images[i].data);
    return Done{};
}

// Fields the vendor does not name stay as the launcher's version
// information has them.
Result<Done> replaceVersion(ResourceTree& tree, const VersionChange& change, std::vector<std::string>& notes) {
    std::optional<VersionInfo> old;
    if (const ResourceName* existing = tree.find(kVersionType, kVersionId); existing && !existing->languages.empty()) {
        // An unreadable old version is no failure: old stays empty, and the new information is
        // built from the change alone.
        auto read = readVersionResource(existing->languages.front().data);
        if (read)
            old = std::move(*read);
        else
            notes.push_back("the launcher's version information cannot be read: only the fields given are written");
    }
    const Bytes data = versionResource(changedVersion(old, change));
    // A version resource begins with its own length in 16 bits, so a longer one could not state
    // its size.
    if (data.size() > 0xFFFF) return failure("the version information is too long (more than 64 KiB)");
    // Has to be read before the removal; afterwards the lookup would find nothing and the language
    // would be lost.
    const std::uint16_t language = languageOf(tree.find(kVersionType, kVersionId), kNeutralLanguage);
    tree.remove(kVersionType, kVersionId);
    tree.set(kVersionType, kVersionId, language, data);
    return Done{};
}

// The key text comes from the settings in clear, so it is computed before anything is enciphered.
// Two keys are at work: the upgrade code enciphers the key text, and the key text enciphers the
// settings.
void embedSettings(ResourceTree& tree, const EmbeddedSettings& embedded) {
    const Bytes text = utf16LittleEndian(embeddedSettingsText(embedded.settings));
    const std::string keyText = settingsKeyText(embedded.upgradeCode, text);
    // The key text consists of hex digits, so widening it char by char to UTF-16 is exact. This
    // wide form is what is stored; the narrow one serves as the key.
    const auto keyTextUnits = utf16LittleEndian(std::u16string(keyText.begin(), keyText.end()));
    // Resources of an earlier branding go first, so that a branded executable can be branded again
    // with other settings.
    tree.remove(kRcDataType, kEmbeddedKeyTextResource);
    tree.remove(kRcDataType, kEmbeddedSettingsResource);
    tree.set(kRcDataType, kEmbeddedKeyTextResource, kNeutralLanguage,
             encipherWithKeyText(embedded.upgradeCode, keyTextUnits));
    tree.set(kRcDataType, kEmbeddedSettingsResource, kNeutralLanguage, encipherWithKeyText(keyText, text));
}

// Everything after the sections must be the symbol table, the signature, or
// the zeros between them.
Result<Done> checkAppendedData(const PeImage& image, std::vector<std::string>& notes,
                               std::vector<std::string>& details) {
    const Bytes& file = image.file();
    // Half-open ranges of file offsets, first included and second not, in which nonzero bytes are
    // accepted.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> known;
    if (image.pointerToSymbolTable() >= image.endOfSections() && image.pointerToSymbolTable() < file.size()) {
        const std::uint64_t symbols = std::uint64_t{image.pointerToSymbolTable()} + 18ull * image.numberOfSymbols();
        ByteReader reader(file);
        // The string table starts with its length, which counts its own four bytes; hence the
        // minimum of 4 below, also when the file ends before the field. Symbols at 1000, 10 of
        // them, and a length of 50 give the range 1000 to 1230.
        const std::uint64_t strings = symbols + 4 <= file.size() ? reader.u32(static_cast<std::size_t>(symbols)) : 0;
        known.emplace_back(image.pointerToSymbolTable(), symbols + std::max<std::uint64_t>(strings, 4));
        details.push_back("the launcher's symbol table and debugging sections are left out");
    }
    // Unlike the other directories, this one holds a file offset in place of an address in memory,
    // so it can be compared with file positions directly.
    const DataDirectory certificate = image.directory(kCertificateDirectory);
    if (certificate.rva && certificate.size) {
        known.emplace_back(certificate.rva, std::uint64_t{certificate.rva} + certificate.size);
        notes.push_back("the launcher's signature is left out: sign the branded executable");
    }
    for (std::uint64_t at = image.endOfSections(); at < file.size(); ++at) {
        const bool covered = std::any_of(known.begin(), known.end(), [&](const auto& r) { return at >= r.first && at < r.second; });
        if (!covered && file[static_cast<std::size_t>(at)] != 0)
            return failure("the launcher has data behind its last section that is neither its symbol table nor a "
                           "signature (a jar already appended?): brand the launcher as built");
    }
    return Done{};
}

// The base relocations must not fix up anything in the resources, which are
// written anew, or in the sections behind them, which move.
Result<Done> checkRelocations(const PeImage& image, std::uint32_t resourcesRva) {
    const DataDirectory relocations = image.directory(kBaseRelocationDirectory);
    if (!relocations.rva || !relocations.size) return Done{};
    auto bytes = image.bytesAtRva(relocations.rva, relocations.size);
    if (!bytes) return bytes.failure("the base relocations");
    ByteReader reader(*bytes);
    for (std::size_t block = 0; block + 8 <= reader.size();) {
        // A block is a page address and its total size, then 16-bit entries with the type in the
        // top four bits and the offset in the page below. Page 0x3000 with entry 0xA010 fixes up
        // address 0x3010, which is refused if the resources begin at 0x3000.
        const std::uint32_t page = reader.u32(block);
        const std::uint32_t size = reader.u32(block + 4);
        // A size of 0 would keep the loop from advancing, and one beyond the remaining bytes would
        // read outside the block data.
        if (size < 8 || size > reader.size() - block) return failure("the launcher's base relocations are damaged");
        for (std::size_t at = block + 8; at + 2 <= block + size; at += 2) {
            const std::uint16_t entry = reader.u16(at);
            if ((entry >> 12) != 0 /* IMAGE_REL_BASED_ABSOLUTE pads */ && page + (entry & 0xFFFu) >= resourcesRva)
                return failure("the launcher relocates addresses inside its resources or later sections");
        }
        block += size;
    }
    return Done{};
}

} // namespace

std::string settingsKeyText(const std::string& upgradeCode, std::span<const std::uint8_t> settingsText) {
    Bytes input(upgradeCode.begin(), upgradeCode.end());
    // The zero keeps the two parts apart: without it, code "AB" with text "C" would hash like "A"
    // with "BC".
    input.push_back(0);
    input.insert(input.end(), settingsText.begin(), settingsText.end());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Sixteen digest bytes give 32 lower-case digits, high half first: 0x3F becomes "3f".
    for (const std::uint8_t byte : md5(input)) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

Result<BrandedImage> brandImage(const Bytes& launcher, const Branding& branding) {
    auto parsed = PeImage::parse(launcher);
    if (!parsed) return failure("the launcher is " + parsed.error());
    const PeImage& image = *parsed;
    BrandedImage result;

    auto tree = readResourceTree(image);
    if (!tree) return tree.failure("the launcher's resources");
    if (!branding.icon.empty())
        if (auto done = replaceIcon(*tree, branding.icon); !done) return done.failure();
    if (branding.version)
        if (auto done = replaceVersion(*tree, *branding.version, result.notes); !done) return done.failure();
    if (branding.settings) embedSettings(*tree, *branding.settings);

    // The resource section, and whatever follows it, is laid out anew.
    const auto& sections = image.sections();
    const int resourceIndex = image.sectionAt(image.directory(kResourceDirectory).rva);
    const auto& resources = sections[static_cast<std::size_t>(resourceIndex)];
    // The section is replaced as a whole by what the tree holds, so anything lying ahead of the
    // directory in it would be lost.
    if (resources.virtualAddress != image.directory(kResourceDirectory).rva || !resources.rawSize)
        return failure("the launcher's resource directory does not begin its section");
    if (auto done = checkAppendedData(image, result.notes, result.details); !done) return done.failure();
    if (auto done = checkRelocations(image, resources.virtualAddress); !done) return done.failure();

    // Only debugging sections at the very end are dropped. With .text, .rsrc, .reloc, /4 and /19,
    // the last two being debugging sections, kept is 3; one that has a kept section behind it
    // stays.
    std::size_t kept = sections.size();
    while (kept > static_cast<std::size_t>(resourceIndex) + 1 && isDebugSection(sections[kept - 1])) --kept;
    // Sections behind the resources change address or vanish, and of the directories pointing
    // there only the base relocations are adjusted below. Any other one would be left pointing to
    // the old place.
    for (std::size_t i = static_cast<std::size_t>(resourceIndex) + 1; i < sections.size(); ++i)
        for (std::size_t d = 0; d < image.directoryCount(); ++d) {
            if (d == kCertificateDirectory || d == kBaseRelocationDirectory) continue;
            const DataDirectory directory = image.directory(d);
            if (directory.rva && image.sectionAt(directory.rva) == static_cast<int>(i))
                return failure("the launcher has data directory " + std::to_string(d) + " in section " +
                               sections[i].displayName() + ", behind its resources");
        }
    // Each 28-byte debug entry holds the file offset of its data at byte 24. These offsets are not
    // rewritten, so the data must lie in the part of the file that is copied unchanged.
    if (const DataDirectory debug = image.directory(kDebugDirectory); debug.rva && debug.size) {
        auto entries = image.bytesAtRva(debug.rva, debug.size);
        if (!entries) return entries.failure("the debug directory");
        ByteReader reader(*entries);
        for (std::size_t at = 0; at + 28 <= reader.size(); at += 28)
            if (reader.u32(at + 24) >= resources.rawPointer)
                return failure("the launcher has debugging data behind its resources");
    }

    const Bytes section = writeResourceSection(*tree, resources.virtualAddress);
    Bytes out(launcher.begin(), launcher.begin() + resources.rawPointer);
    std::vector<SectionHeader> layout(sections.begin(), sections.begin() + static_cast<std::ptrdiff_t>(kept));
    SectionHeader& newResources = layout[static_cast<std::size_t>(resourceIndex)];
    newResources.virtualSize = static_cast<std::uint32_t>(section.size());
    // The virtual size is exact and the size in the file is rounded up: 0x1234 bytes with a file
    // alignment of 0x200 occupy 0x1400.
    newResources.rawSize = static_cast<std::uint32_t>(alignUp(section.size(), image.fileAlignment()));
    out.insert(out.end(), section.begin(), section.end());
    out.resize(std::size_t{newResources.rawPointer} + newResources.rawSize, 0);

    Bytes headers(out.begin(), out.begin() + image.sizeOfHeaders());
    const auto movedDirectory = [&](std::size_t index, std::int64_t shift) {
        const std::size_t at = image.directoryOffset(index);
        storeU32(headers, at, static_cast<std::uint32_t>(image.directory(index).rva + shift));
    };
    // Sections must begin on the section alignment: resources at 0x5000 with 0x1234 bytes end at
    // 0x6234, so with an alignment of 0x1000 the next section goes to 0x7000.
    std::uint32_t nextAddress =
        static_cast<std::uint32_t>(alignUp(newResources.virtualAddress + newResources.virtualSize, image.sectionAlignment()));
    for (std::size_t i = static_cast<std::size_t>(resourceIndex) + 1; i < kept; ++i) {
        SectionHeader& moved = layout[i];
        const SectionHeader& old = sections[i];
        moved.virtualAddress = nextAddress;
        // A section without bytes in the file gets a new address but keeps its file pointer.
        if (old.rawSize) {
            moved.rawPointer = static_cast<std::uint32_t>(out.size());
            out.insert(out.end(), launcher.begin() + old.rawPointer, launcher.begin() + old.rawPointer + old.rawSize);
        }
        const DataDirectory relocations = image.directory(kBaseRelocationDirectory);
        // The directory is shifted by as much as its section, which is right even if it does not
        // start at the section's first byte.
        if (relocations.rva && image.sectionAt(relocations.rva) == static_cast<int>(i))
            movedDirectory(kBaseRelocationDirectory, std::int64_t{moved.virtualAddress} - old.virtualAddress);
        nextAddress = static_cast<std::uint32_t>(alignUp(std::uint64_t{moved.virtualAddress} + moved.extent(), image.sectionAlignment()));
    }
    const SectionHeader& last = layout.back();

    // The headers: section table, counts and sizes, directories, no symbols.
    const std::size_t coff = image.coffHeaderOffset();
    const std::size_t optional = image.optionalHeaderOffset();
    // Section count, then the symbol table's pointer and its number of symbols, both zero since
    // the table is not copied.
    storeU16(headers, coff + 2, static_cast<std::uint16_t>(kept));
    storeU32(headers, coff + 8, 0);
    storeU32(headers, coff + 12, 0);
    ByteReader oldHeaders(launcher);
    // Adjusts the header's total of initialized data by the change in the resource section. The
    // unsigned arithmetic also works when the section shrinks, as the wrap cancels out.
    if (resources.characteristics & kSectionInitializedData)
        storeU32(headers, optional + 8,
                 static_cast<std::uint32_t>(oldHeaders.u32(optional + 8) + newResources.rawSize - resources.rawSize));
    // The size of the image in memory: the end of the last section, rounded up to the section
    // alignment.
    storeU32(headers, optional + 56,
             static_cast<std::uint32_t>(alignUp(std::uint64_t{last.virtualAddress} + last.extent(), image.sectionAlignment())));
    storeU32(headers, image.directoryOffset(kResourceDirectory) + 4, static_cast<std::uint32_t>(section.size()));
    if (image.directoryCount() > kCertificateDirectory) {
        storeU32(headers, image.directoryOffset(kCertificateDirectory), 0);
        storeU32(headers, image.directoryOffset(kCertificateDirectory) + 4, 0);
    }
    // Runs over the old number of sections so that the 40-byte entries of dropped ones are wiped.
    // Fields not stored here, such as the characteristics, keep the values copied from the
    // launcher.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t at = image.sectionTableOffset() + 40 * i;
        if (i >= kept) {
            std::fill(headers.begin() + static_cast<std::ptrdiff_t>(at), headers.begin() + static_cast<std::ptrdiff_t>(at + 40), 0);
            continue;
        }
        const auto name = shortName(image, layout[i]);
        std::copy(name.begin(), name.end(), headers.begin() + static_cast<std::ptrdiff_t>(at));
        storeU32(headers, at + 8, layout[i].virtualSize);
        storeU32(headers, at + 12, layout[i].virtualAddress);
        storeU32(headers, at + 16, layout[i].rawSize);
        storeU32(headers, at + 20, layout[i].rawPointer);
    }
    std::copy(headers.begin(), headers.end(), out.begin());

    // The checksum is computed with its own field as zero, over the final headers and then the
    // jar, so no byte of the image may change after this except the field itself.
    storeU32(out, image.checksumOffset(), 0);
    PeChecksum checksum;
    checksum.add(out);
    if (branding.jar) {
        // The jar's bytes go only into the checksum here. writeBrandedImage passes the same image
        // size, so that it produces the same bytes again.
        auto copied = copyJarBehindImage(branding.jar->source, branding.jar->summary, out.size(),
                                         [&](std::span<const std::uint8_t> piece) { checksum.add(piece); });
        if (!copied) return copied.failure();
        result.jar = branding.jar;
    }
    storeU32(out, image.checksumOffset(), checksum.value());
    result.file = std::move(out);
    return result;
}

// The image reaches the sink before the jar is read, so a failure here can leave partial output
// that the caller has to discard.
Result<Done> writeBrandedImage(const BrandedImage& branded, const ByteSink& sink) {
    sink(branded.file);
    if (!branded.jar) return Done{};
    return copyJarBehindImage(branded.jar->source, branded.jar->summary, branded.file.size(), sink);
}

} // namespace brand
