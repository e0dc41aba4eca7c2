#pragma once
// Pictures for the splash tests: a pattern in which a shifted, flipped,
// scaled or blended pixel shows, written as a BMP or a PNG file, and
// compared with what the screen shows.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Opaque pixels, 0x00RRGGBB, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Neighbouring pixels differ in every row and column.
[[nodiscard]] Picture patternPicture(int width, int height);

// A 24-bit BMP (bottom-up rows, padded to four bytes).
void writeBmp(const std::wstring& path, const Picture& picture);
// An 8-bit RGB PNG (colour type 2) whose image data is stored uncompressed.
void writePng(const std::wstring& path, const Picture& picture);

} // namespace testsupport
