#pragma once
// The application's icon: the images of an .ico file, or PNG images given
// one by one, and the icon group resource that lists them.

#include "bytes.h"
#include "result.h"

#include <cstdint>
#include <vector>

namespace brand {

struct IconImage {
    std::uint8_t width = 0;   // 0 stands for 256
    std::uint8_t height = 0;  // 0 stands for 256
    std::uint8_t colorCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    Bytes data;  // a DIB without its file header, or a whole PNG file
};

// The images of an icon file: an .ico (ICONDIR) or a single PNG image. Fails
// for anything else, a cursor included, and for images cut short or of
// sizes an icon cannot have.
[[nodiscard]] Result<std::vector<IconImage>> readIconImages(std::span<const std::uint8_t> file);

// RT_GROUP_ICON data (GRPICONDIR) for the images, which are stored as
// RT_ICON resources with the ids firstId, firstId + 1, ...
[[nodiscard]] Bytes iconGroup(const std::vector<IconImage>& images, std::uint16_t firstId);

// The RT_ICON ids that RT_GROUP_ICON data lists; empty for data that is no
// icon group.
[[nodiscard]] std::vector<std::uint16_t> iconIdsOfGroup(std::span<const std::uint8_t> group);

} // namespace brand
