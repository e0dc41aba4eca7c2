/*
 * Reads the images of an .ico file, or a lone PNG, into IconImage values, and converts between
 * such a list and the group directory that refers to images by ID. readIconImages tells the
 * formats apart by signature and sends each image through pngImage or bitmapImage, which check
 * that its structure fits its bytes and derive the size and colour fields from the image itself.
 * iconGroup writes those fields out again with consecutive IDs, and iconIdsOfGroup reads the IDs
 * back from the same layout. Widths and heights are held in one byte throughout, with 0 standing
 * for 256.
 */
#include "icon_file.h"

#include <array>
#include <algorithm>
#include <string>

namespace brand {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;
// Two bytes shorter than a file entry: both share their first 12 bytes, then the file has a 32-bit
// offset where the group has a 16-bit ID.
constexpr std::size_t kGroupEntrySize = 14;

bool isPng(std::span<const std::uint8_t> data) {
    return data.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin());
}

// Does no bounds check: the caller must have made sure that four bytes lie at the offset. Each
// byte is widened before its shift, since shifting a promoted int by 24 could reach the sign bit.
std::uint32_t bigEndian32(std::span<const std::uint8_t> data, std::size_t offset) {
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
           (std::uint32_t{data[offset + 2]} << 8) | data[offset + 3];
}

std::string sizeText(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

Result<Done> checkIconSize(std::uint32_t width, std::uint32_t height, const char* kind) {
    if (width == 0 || height == 0 || width > 256 || height > 256)
        return failure(std::string(kind) + " of " + sizeText(width, height) +
                       " pixels: icons are 1 to 256 pixels wide and high");
    return Done{};
}

// A PNG image as Windows decodes one: the signature, IHDR first, then chunks
// that lie inside the file, at least one IDAT, and IEND last.
Result<IconImage> pngImage(std::span<const std::uint8_t> data) {
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. This makes the fixed offsets below readable and lets the chunk walk start
    // without underflow.
    if (data.size() < 33 || bigEndian32(data, 8) != 13 || !std::equal(data.begin() + 12, data.begin() + 16, "IHDR"))
        return failure("a PNG image without its header chunk");
    const std::uint32_t width = bigEndian32(data, 16);
    const std::uint32_t height = bigEndian32(data, 20);
    if (auto size = checkIconSize(width, height, "a PNG image"); !size) return size.failure();
    bool pixels = false;
    bool ended = false;
    // Keeps at within data.size(), so the subtractions cannot wrap. Each step skips length, type
    // and checksum (12 bytes) plus the data: IHDR with its 13 bytes moves at from 8 to 33. The
    // checksums are not verified, and bytes after IEND are not looked at.
    for (std::size_t at = kPngSignature.size(); !ended;) {
        if (data.size() - at < 12) return failure("a PNG image cut short before its IEND chunk");
        const std::uint32_t length = bigEndian32(data, at);
        // Compared by subtraction because at + 12 + length could overflow where size_t has 32
        // bits.
        if (length > data.size() - at - 12) return failure("a PNG image cut short inside a chunk");
        const auto type = data.subspan(at + 4, 4);
        pixels = pixels || std::equal(type.begin(), type.end(), "IDAT");
        ended = std::equal(type.begin(), type.end(), "IEND");
        at += 12 + std::size_t{length};
    }
    if (!pixels) return failure("a PNG image without pixel data (no IDAT chunk)");
    IconImage image;
    image.width = static_cast<std::uint8_t>(width == 256 ? 0 : width);
    image.height = static_cast<std::uint8_t>(height == 256 ? 0 : height);
    // Fixed values for every PNG, whatever bit depth its IHDR names.
    image.planes = 1;
    image.bitCount = 32;
    image.data.assign(data.begin(), data.end());
    return image;
}

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// A DIB as icons hold it: BITMAPINFOHEADER (or a later version) with the
// height of the colour and mask bitmaps together, its colour table, the
// colour bits and the mask, each row padded to 32 bits.
Result<IconImage> bitmapImage(std::span<const std::uint8_t> data) {
    ByteReader reader(data);
    const std::uint32_t headerSize = reader.u32(0);
    // With at least 40 bytes present, the header reads below need no further check: the last one
    // ends at byte 36.
    if (reader.failed() || (headerSize != 40 && headerSize != 108 && headerSize != 124) || data.size() < headerSize)
        return failure("an icon image that is neither a bitmap nor a PNG image");
    const auto width = static_cast<std::int32_t>(reader.u32(4));
    const auto doubledHeight = static_cast<std::int32_t>(reader.u32(8));
    const std::uint16_t planes = reader.u16(12);
    const std::uint16_t bitCount = reader.u16(14);
    const std::uint32_t compression = reader.u32(16);
    const std::uint32_t colorsUsed = reader.u32(32);
    // The sizes are read as signed, so a top-down bitmap, which has a negative height, is refused
    // here. A 32x32 icon states 32x64.
    if (width <= 0 || doubledHeight <= 0 || doubledHeight % 2 != 0)
        return failure("a bitmap of " + std::to_string(width) + "x" + std::to_string(doubledHeight) +
                       " pixels, which is no icon bitmap (its height counts the colour and the mask bitmap)");
    const auto height = static_cast<std::uint32_t>(doubledHeight / 2);
    if (auto size = checkIconSize(static_cast<std::uint32_t>(width), height, "a bitmap"); !size) return size.failure();
    if (planes != 1) return failure("a bitmap of " + std::to_string(planes) + " planes (icons have one)");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return failure("a bitmap of " + std::to_string(bitCount) + " bits per pixel");
    if (compression != kBiRgb && !(compression == kBiBitfields && (bitCount == 16 || bitCount == 32)))
        return failure("a compressed bitmap (compression " + std::to_string(compression) + "): icons are uncompressed");
    const std::uint64_t paletteMax = bitCount <= 8 ? (1u << bitCount) : 0;
    if (colorsUsed > 256 || (paletteMax && colorsUsed > paletteMax))
        return failure("a bitmap whose colour table has " + std::to_string(colorsUsed) + " entries");
    // Zero colours used means a full table: 16 entries at 4 bits, none above 8 bits. A table given
    // at a higher depth still takes up space and is counted.
    const std::uint64_t colors = colorsUsed ? colorsUsed : paletteMax;
    // The 40-byte header is followed by three 4-byte colour masks; the later versions hold them
    // inside the header.
    const std::uint64_t masks = compression == kBiBitfields && headerSize == 40 ? 12 : 0;
    // Rounds the row's bits up to whole 32-bit words. For 48x48 at 4 bits, 192 bits make 24 bytes,
    // and the mask's 48 bits make 8. The total needed is then 40 + 16 * 4 + (24 + 8) * 48 = 1640
    // bytes.
    const std::uint64_t colourRow = (std::uint64_t{static_cast<std::uint32_t>(width)} * bitCount + 31) / 32 * 4;
    const std::uint64_t maskRow = (std::uint64_t{static_cast<std::uint32_t>(width)} + 31) / 32 * 4;
    const std::uint64_t needed = headerSize + masks + colors * 4 + (colourRow + maskRow) * height;
    if (data.size() < needed)
        return failure("a bitmap of " + sizeText(static_cast<std::uint32_t>(width), height) + " pixels cut short: " +
                       std::to_string(needed) + " bytes needed for its colours and mask, " +
                       std::to_string(data.size()) + " there");
    IconImage image;
    image.width = static_cast<std::uint8_t>(width == 256 ? 0 : width);
    image.height = static_cast<std::uint8_t>(height == 256 ? 0 : height);
    // The count has one byte, so 256 colours become 0, the same value as for a bitmap without a
    // colour table.
    image.colorCount = static_cast<std::uint8_t>(colors >= 256 ? 0 : colors);
    image.planes = 1;
    image.bitCount = bitCount;
    image.data.assign(data.begin(), data.end());
    return image;
}

} // namespace

Result<std::vector<IconImage>> readIconImages(std::span<const std::uint8_t> file) {
    if (isPng(file)) {
        auto image = pngImage(file);
        if (!image) return image.failure();
        return std::vector<IconImage>{std::move(*image)};
    }
    ByteReader reader(file);
    const std::uint16_t reserved = reader.u16(0);
    const std::uint16_t kind = reader.u16(2);
    const std::uint16_t count = reader.u16(4);
    if (reader.failed() || reserved != 0 || (kind != 1 && kind != 2)) return failure("not an icon (.ico or .png) file");
    if (kind == 2) return failure("a cursor, not an icon");
    if (count == 0) return failure("an icon file without images");
    // Covers the whole list at once, so the entry reads in the loop stay inside the file.
    if (!reader.has(kIconDirectorySize, std::size_t{count} * kIconEntrySize))
        return failure("an icon file cut inside its list of images");

    std::vector<IconImage> images;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t at = kIconDirectorySize + std::size_t{i} * kIconEntrySize;
        const std::uint8_t width = reader.u8(at);
        const std::uint8_t height = reader.u8(at + 1);
        // Size and offset come from the entry, while its colour count, planes and bit depth are
        // passed over in favour of what the image says.
        const std::uint32_t size = reader.u32(at + 8);
        const std::uint32_t offset = reader.u32(at + 12);
        const std::string which = "image " + std::to_string(i + 1) + " of the icon file";
        if (!reader.has(offset, size)) return failure(which + " lies beyond the end of the file");
        const auto data = reader.bytes(offset, size);
        // The group entry is made from the image; Windows picks an image by
        // its entry, so an entry that claims another size is refused.
        auto image = isPng(data) ? pngImage(data) : bitmapImage(data);
        if (!image) return image.failure(which);
        // Both sides use 0 for 256, so the raw bytes compare directly; only the message turns 0
        // back into 256. One mismatch fails the whole file, and no partial list is returned.
        if (image->width != width || image->height != height)
            return failure(which + ": its entry says " + sizeText(width ? width : 256, height ? height : 256) +
                           " pixels, the image is " +
                           sizeText(image->width ? image->width : 256, image->height ? image->height : 256));
        images.push_back(std::move(*image));
    }
    return images;
}

// Entry i names the ID firstId + i, so the images have to be stored under consecutive IDs in this
// order. The count and the last ID must fit in 16 bits, as the casts keep only the low ones.
Bytes iconGroup(const std::vector<IconImage>& images, std::uint16_t firstId) {
    ByteWriter out;
    out.u16(0);
    out.u16(1);
    out.u16(static_cast<std::uint16_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        out.u8(image.width);
        out.u8(image.height);
        out.u8(image.colorCount);
        out.u8(0);
        out.u16(image.planes);
        out.u16(image.bitCount);
        out.u32(static_cast<std::uint32_t>(image.data.size()));
        out.u16(static_cast<std::uint16_t>(firstId + i));
    }
    return out.take();
}

std::vector<std::uint16_t> iconIdsOfGroup(std::span<const std::uint8_t> group) {
    ByteReader reader(group);
    const std::uint16_t count = reader.u16(4);
    // A group that is too short, has the wrong type or is cut inside its entries gives an empty
    // list, just as one with no images does.
    if (reader.failed() || reader.u16(0) != 0 || reader.u16(2) != 1 ||
        !reader.has(kIconDirectorySize, std::size_t{count} * kGroupEntrySize))
        return {};
    std::vector<std::uint16_t> ids;
    // The ID is the last field, 12 bytes into its entry: the first lies at 6 + 12 = 18, the second
    // at 6 + 14 + 12 = 32.
    for (std::uint16_t i = 0; i < count; ++i) ids.push_back(reader.u16(kIconDirectorySize + i * kGroupEntrySize + 12));
    return ids;
}

} // namespace brand
