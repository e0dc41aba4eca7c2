// The branding tool's reader and writer of resource sections. Input: the
// bytes of a resource section placed at address 0x1000 of a small image
// made around it. Rule: a tree the reader accepts, written anew and read
// back, is the same tree.
#include "bytes.h"
#include "pe_image.h"
#include "resource_tree.h"
#include "support/fuzz_input.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kSectionRva = 0x1000;

// A PE32+ image of headers and one section holding the bytes, the resource
// directory at its start.
brand::Bytes imageAround(std::span<const std::uint8_t> section) {
    brand::ByteWriter out;
    out.u16(0x5A4D);
    out.align(0x3C);
    out.u32(0x40);
    out.u32(0x00004550);
    out.u16(0x8664);                 // machine
    out.u16(1);                      // one section
    out.u32(0), out.u32(0), out.u32(0);
    out.u16(240);                    // optional header of PE32+ with 16 directories
    out.u16(0x0022);
    const std::size_t optional = out.size();
    out.u16(0x20B);
    while (out.size() < optional + 32) out.u8(0);
    out.u32(0x1000);                 // section alignment
    out.u32(0x200);                  // file alignment
    while (out.size() < optional + 56) out.u8(0);
    out.u32(static_cast<std::uint32_t>(kSectionRva + brand::alignUp(section.size() + 1, 0x1000)));
    out.u32(0x200);                  // size of headers
    while (out.size() < optional + 108) out.u8(0);
    out.u32(16);
    for (int i = 0; i < 16; ++i) {
        out.u32(i == 2 ? kSectionRva : 0);
        out.u32(i == 2 ? static_cast<std::uint32_t>(section.size()) : 0);
    }
    const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (const char c : name) out.u8(static_cast<std::uint8_t>(c));
    out.u32(static_cast<std::uint32_t>(section.size()));
    out.u32(kSectionRva);
    out.u32(static_cast<std::uint32_t>(brand::alignUp(section.size(), 0x200)));
    out.u32(0x200);
    out.u32(0), out.u32(0), out.u16(0), out.u16(0);
    out.u32(0xC0000040);
    out.align(0x200);
    out.append(section);
    out.align(0x200);
    return out.take();
}

std::vector<std::string> listing(const brand::ResourceTree& tree) {
    std::vector<std::string> lines;
    const auto keyText = [](const brand::ResourceKey& key) {
        if (std::holds_alternative<std::uint32_t>(key)) return std::to_string(std::get<std::uint32_t>(key));
        const auto& name = std::get<std::u16string>(key);
        return std::string("name:") + std::string(name.begin(), name.end());
    };
    for (const auto& type : tree.types)
        for (const auto& name : type.names)
            for (const auto& data : name.languages)
                lines.push_back(keyText(type.key) + "/" + keyText(name.key) + "/" + keyText(data.language) + "/" +
                                std::to_string(data.codePage) + ":" + std::string(data.data.begin(), data.data.end()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    const auto image = brand::PeImage::parse(imageAround(std::span(data, size)));
    FUZZ_CHECK(image);
    const auto tree = brand::readResourceTree(*image);
    if (!tree) return 0;
    const brand::Bytes written = brand::writeResourceSection(*tree, kSectionRva);
    if (written.empty()) return 0;  // a tree without a single resource
    const auto again = brand::PeImage::parse(imageAround(written));
    FUZZ_CHECK(again);
    const auto treeAgain = brand::readResourceTree(*again);
    FUZZ_CHECK(treeAgain);
    FUZZ_CHECK(listing(*treeAgain) == listing(*tree));
    return 0;
}
