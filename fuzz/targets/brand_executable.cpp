// The branding tool's reader of executables, and its writer on whatever it
// reads. Input: the file. Rules: an image the tool brands (here with nothing
// to change) is a valid image again, with its checksum, nothing behind its
// last section, and the same resources.
#include "branding.h"
#include "pe_image.h"
#include "resource_tree.h"
#include "support/fuzz_input.h"

#include <algorithm>

namespace {

// Looks up each resource of a in b by type, name and language, so the order within the trees does
// not matter. The lookups alone would miss a resource that only b has; comparing the number of
// leaves catches that.
bool sameResources(const brand::ResourceTree& a, const brand::ResourceTree& b) {
    std::size_t leavesA = 0;
    std::size_t leavesB = 0;
    for (const auto& type : b.types)
        for (const auto& name : type.names) leavesB += name.languages.size();
    for (const auto& type : a.types)
        for (const auto& name : type.names)
            for (const auto& data : name.languages) {
                ++leavesA;
                const auto other = std::find_if(b.types.begin(), b.types.end(), [&](const auto& t) { return t.key == type.key; });
                if (other == b.types.end()) return false;
                const auto otherName =
                    std::find_if(other->names.begin(), other->names.end(), [&](const auto& n) { return n.key == name.key; });
                if (otherName == other->names.end()) return false;
                const auto otherData = std::find_if(otherName->languages.begin(), otherName->languages.end(),
                                                    [&](const auto& d) { return d.language == data.language; });
                // The code page must survive as well as the bytes.
                if (otherData == otherName->languages.end() || otherData->data != data.data ||
                    otherData->codePage != data.codePage)
                    return false;
            }
    return leavesA == leavesB;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brand::Bytes file(data, data + size);
    const auto image = brand::PeImage::parse(file);
    if (!image) return 0;
    const auto tree = brand::readResourceTree(*image);
    const auto branded = brand::brandImage(file, {});
    if (!branded) return 0;
    // Checked only now because a file with unreadable resources is acceptable input as long as
    // brandImage refuses it. Once branding succeeds, the original tree must have been readable,
    // and it is needed for the comparison below.
    FUZZ_CHECK(tree);
    const auto again = brand::PeImage::parse(branded->file);
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->endOfSections() == branded->file.size());
    // The stored checksum is put together from little-endian bytes: 78 56 34 12 reads as
    // 0x12345678. The top byte is widened to 32 unsigned bits first, so that shifting it by 24
    // does not reach the sign bit of an int.
    FUZZ_CHECK(brand::peChecksum(branded->file, again->checksumOffset()) ==
               (branded->file[again->checksumOffset()] | (branded->file[again->checksumOffset() + 1] << 8) |
                (branded->file[again->checksumOffset() + 2] << 16) |
                (std::uint32_t{branded->file[again->checksumOffset() + 3]} << 24)));
    const auto treeAgain = brand::readResourceTree(*again);
    FUZZ_CHECK(treeAgain);
    // Compares the contents of the two trees, so resources may lie at other offsets in the branded
    // file.
    FUZZ_CHECK(sameResources(*tree, *treeAgain));
    return 0;
}
