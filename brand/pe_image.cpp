/*
 * Parses an executable's headers into a PeImage and computes PE checksums. parse checks the
 * headers once and keeps their offsets and the sections; directory, sectionAt and bytesAtRva then
 * rely on those checks. The image owns the file's bytes, and spans from bytesAtRva point into
 * them.
 */
#include "pe_image.h"

#include <algorithm>

namespace brand {

namespace {

constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kMostSections = 96;

// Taking away 1 flips the lowest set bit and those below it: 0x200 & 0x1FF is 0, but 0x300 & 0x2FF
// is 0x200. Zero is ruled out separately.
bool isPowerOfTwo(std::uint32_t value) { return value && !(value & (value - 1)); }

} // namespace

std::string SectionHeader::displayName() const {
    std::string text;
    for (const std::uint8_t c : name) {
        if (!c) break;
        text += static_cast<char>(c);
    }
    return text;
}

Result<PeImage> PeImage::parse(Bytes file) {
    PeImage image;
    image.file_ = std::move(file);
    // Made after the move, since the reader must look at the image's own bytes and not at the
    // emptied parameter.
    ByteReader reader(image.file_);
    if (reader.size() < 64 || reader.u16(0) != 0x5A4D) return failure("not an executable (no MZ header)");
    const std::uint32_t peOffset = reader.u32(0x3C);
    // 24 bytes are the signature and the 20-byte COFF header, which covers the reads up to the
    // optional header.
    if (!reader.has(peOffset, 24) || reader.u32(peOffset) != 0x00004550)
        return failure("not a PE image (no PE signature)");

    image.coffHeaderOffset_ = peOffset + 4;
    const std::size_t coff = image.coffHeaderOffset_;
    image.machine_ = reader.u16(coff);
    const std::uint16_t sectionCount = reader.u16(coff + 2);
    image.pointerToSymbolTable_ = reader.u32(coff + 8);
    image.numberOfSymbols_ = reader.u32(coff + 12);
    const std::uint16_t optionalSize = reader.u16(coff + 16);
    if (sectionCount == 0 || sectionCount > kMostSections) return failure("a PE image with an unusable section count");

    image.optionalHeaderOffset_ = coff + 20;
    const std::size_t optional = image.optionalHeaderOffset_;
    if (!reader.has(optional, optionalSize)) return failure("a PE image cut inside its optional header");
    const std::uint16_t magic = reader.u16(optional);
    if (magic != kPe32Magic && magic != kPe32PlusMagic) return failure("neither a PE32 nor a PE32+ image");
    image.is64_ = magic == kPe32PlusMagic;
    // PE32+ widens four stack and heap sizes ahead of this field from 4 to 8 bytes, which puts it
    // 16 bytes further on.
    const std::size_t countField = image.is64_ ? 108 : 92;
    // This also covers the alignments, the header size and the checksum field, which all lie at
    // lower offsets.
    if (optionalSize < countField + 4) return failure("a PE image with a short optional header");
    image.directoryCount_ = std::min<std::uint32_t>(reader.u32(optional + countField), 16);
    image.directoriesOffset_ = optional + countField + 4;
    if (optionalSize < countField + 4 + 8 * image.directoryCount_)
        return failure("a PE image whose data directories overrun its optional header");

    image.sectionAlignment_ = reader.u32(optional + 32);
    image.fileAlignment_ = reader.u32(optional + 36);
    image.sizeOfHeaders_ = reader.u32(optional + 60);
    if (!isPowerOfTwo(image.fileAlignment_) || !isPowerOfTwo(image.sectionAlignment_) ||
        image.sectionAlignment_ < image.fileAlignment_)
        return failure("a PE image with unusable alignments");

    image.sectionTableOffset_ = optional + optionalSize;
    if (!reader.has(image.sectionTableOffset_, kSectionHeaderSize * sectionCount) ||
        image.sectionTableOffset_ + kSectionHeaderSize * sectionCount > image.sizeOfHeaders_ ||
        image.sizeOfHeaders_ > reader.size())
        return failure("a PE image whose section table lies outside its headers");

    // Starting at the headers' end keeps raw data from overlapping them. Both ends are 64-bit, so
    // an address plus a size near 4 GiB does not wrap.
    std::uint64_t lastRawEnd = image.sizeOfHeaders_;
    std::uint64_t lastVirtualEnd = 0;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = image.sectionTableOffset_ + kSectionHeaderSize * i;
        SectionHeader section;
        const auto name = reader.bytes(at, 8);
        std::copy(name.begin(), name.end(), section.name.begin());
        section.virtualSize = reader.u32(at + 8);
        section.virtualAddress = reader.u32(at + 12);
        section.rawSize = reader.u32(at + 16);
        section.rawPointer = reader.u32(at + 20);
        section.characteristics = reader.u32(at + 36);
        const std::string where = "section " + std::to_string(i + 1) + " (" + section.displayName() + ")";
        // Gaps between sections are accepted, overlaps are not.
        if (section.virtualAddress < lastVirtualEnd) return failure("a PE image whose " + where + " is out of order");
        lastVirtualEnd = std::uint64_t{section.virtualAddress} + section.extent();
        // A section without raw data takes no room in the file, so its raw pointer is not looked
        // at.
        if (section.rawSize) {
            if (!reader.has(section.rawPointer, section.rawSize))
                return failure("a PE image cut short: " + where + " lies beyond the end of the file");
            if (section.rawPointer < lastRawEnd) return failure("a PE image whose " + where + " overlaps another");
            lastRawEnd = std::uint64_t{section.rawPointer} + section.rawSize;
        }
        image.sections_.push_back(section);
    }
    image.endOfSections_ = lastRawEnd;
    if (reader.failed()) return failure("a PE image cut inside its headers");
    return image;
}

DataDirectory PeImage::directory(std::size_t index) const {
    if (index >= directoryCount_) return {};
    ByteReader reader(file_);
    return DataDirectory{reader.u32(directoryOffset(index)), reader.u32(directoryOffset(index) + 4)};
}

int PeImage::sectionAt(std::uint32_t rva) const {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto& s = sections_[i];
        // The first comparison keeps the subtraction from wrapping; the address just past a
        // section's end is not part of it.
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.extent()) return static_cast<int>(i);
    }
    return -1;
}

Result<std::span<const std::uint8_t>> PeImage::bytesAtRva(std::uint32_t rva, std::uint32_t size) const {
    const std::span<const std::uint8_t> all(file_);
    if (size == 0) return all.subspan(0, 0);  // nothing to read, wherever it is
    // The headers are loaded at address 0, so there an address is also the file offset.
    if (rva < sizeOfHeaders_ && sectionAt(rva) < 0) {
        if (size > sizeOfHeaders_ - rva) return failure("data crossing the end of the headers");
        return all.subspan(rva, size);
    }
    const int index = sectionAt(rva);
    if (index < 0) return failure("an address outside every section");
    const auto& s = sections_[static_cast<std::size_t>(index)];
    const std::uint32_t offset = rva - s.virtualAddress;
    // A section can be larger in memory than in the file. With a raw size of 0x200, offset 0x1F0
    // leaves 0x10 bytes, so a request for 0x20 fails.
    if (offset > s.rawSize || size > s.rawSize - offset) return failure("data beyond the raw data of its section");
    return all.subspan(std::size_t{s.rawPointer} + offset, size);
}

// A piece may end in the middle of a word: the parity of length_ tells whether low_ waits for its
// second byte, so the split into pieces does not change the sum.
void PeChecksum::add(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        if (length_++ % 2 == 0) {
            low_ = byte;
            continue;
        }
        sum_ += low_ | (std::uint32_t{byte} << 8);
        // Adds the carry back in: 0xFFFF + 0x0002 is 0x10001, which becomes 0x0002.
        sum_ = (sum_ & 0xFFFF) + (sum_ >> 16);
    }
}

std::uint32_t PeChecksum::value() const {
    std::uint64_t sum = sum_;
    // An odd last byte counts as a word with a zero upper half. The members stay as they are, so
    // more bytes can still be added.
    if (length_ % 2) sum = ((sum + low_) & 0xFFFF) + ((sum + low_) >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + length_);
}

std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumOffset) {
    PeChecksum checksum;
    const std::size_t field = std::min(checksumOffset, file.size());
    const std::size_t after = std::min(checksumOffset + 4, file.size());
    static constexpr std::uint8_t kZeros[4] = {};
    checksum.add(file.first(field));
    // Zeros stand in for the field instead of leaving it out, which would shorten the counted
    // length.
    checksum.add(std::span(kZeros, after - field));
    checksum.add(file.subspan(after));
    return checksum.value();
}

} // namespace brand
