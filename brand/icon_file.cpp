#include "icon_file.h"

#include <array>
#include <algorithm>

namespace brand {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;

bool isPng(std::span<const std::uint8_t> data) {
    return data.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin());
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> data, std::size_t offset) {
    return (std::uint32_t{data[offset]} << 24) | (std::uint32_t{data[offset + 1]} << 16) |
           (std::uint32_t{data[offset + 2]} << 8) | data[offset + 3];
}

// A PNG image: its IHDR chunk gives the size.
Result<IconImage> pngImage(std::span<const std::uint8_t> data) {
    if (data.size() < 33 || bigEndian32(data, 8) != 13 || !std::equal(data.begin() + 12, data.begin() + 16, "IHDR"))
        return failure("a PNG image without its header chunk");
    const std::uint32_t width = bigEndian32(data, 16);
    const std::uint32_t height = bigEndian32(data, 20);
    if (width == 0 || height == 0 || width > 256 || height > 256)
        return failure("a PNG image of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels: icons are 1 to 256 pixels wide and high");
    IconImage image;
    image.width = static_cast<std::uint8_t>(width == 256 ? 0 : width);
    image.height = static_cast<std::uint8_t>(height == 256 ? 0 : height);
    image.planes = 1;
    image.bitCount = 32;
    image.data.assign(data.begin(), data.end());
    return image;
}

// A DIB as icons hold it: BITMAPINFOHEADER (or a later version) with the
// height of the colour and mask bitmaps together.
Result<IconImage> bitmapImage(std::span<const std::uint8_t> data, const IconImage& entry) {
    ByteReader reader(data);
    const std::uint32_t headerSize = reader.u32(0);
    if (reader.failed() || (headerSize != 40 && headerSize != 108 && headerSize != 124) || data.size() < headerSize)
        return failure("an icon image that is neither a bitmap nor a PNG image");
    IconImage image = entry;
    if (!image.planes) image.planes = reader.u16(12);
    if (!image.bitCount) image.bitCount = reader.u16(14);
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
    if (!reader.has(kIconDirectorySize, std::size_t{count} * kIconEntrySize))
        return failure("an icon file cut inside its list of images");

    std::vector<IconImage> images;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t at = kIconDirectorySize + std::size_t{i} * kIconEntrySize;
        IconImage entry;
        entry.width = reader.u8(at);
        entry.height = reader.u8(at + 1);
        entry.colorCount = reader.u8(at + 2);
        entry.planes = reader.u16(at + 4);
        entry.bitCount = reader.u16(at + 6);
        const std::uint32_t size = reader.u32(at + 8);
        const std::uint32_t offset = reader.u32(at + 12);
        const std::string which = "image " + std::to_string(i + 1) + " of the icon file";
        if (!reader.has(offset, size)) return failure(which + " lies beyond the end of the file");
        const auto data = reader.bytes(offset, size);
        if (isPng(data)) {
            auto image = pngImage(data);
            if (!image) return image.failure(which);
            images.push_back(std::move(*image));
        } else {
            auto image = bitmapImage(data, entry);
            if (!image) return image.failure(which);
            images.push_back(std::move(*image));
        }
    }
    return images;
}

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
    if (reader.failed() || reader.u16(0) != 0 || reader.u16(2) != 1 ||
        !reader.has(kIconDirectorySize, std::size_t{count} * kGroupEntrySize))
        return {};
    std::vector<std::uint16_t> ids;
    for (std::uint16_t i = 0; i < count; ++i) ids.push_back(reader.u16(kIconDirectorySize + i * kGroupEntrySize + 12));
    return ids;
}

} // namespace brand
