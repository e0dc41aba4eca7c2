/*
 * Generates a test pattern and encodes pictures as BMP and PNG files without an image library.
 * Both writers build the whole file in a string from the same Picture and hand it to writeFile.
 * The formats differ in byte order, row order and colour order, which the helpers and loops here
 * take care of. PNG also needs checksums and a zlib stream, made here without compressing
 * anything.
 */
#include "support/images.h"

#include "support/test_files.h"

#include <algorithm>

namespace testsupport {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Writes the low bytes of the value, lowest first: 0x00112233 with three bytes gives 33 22 11. For
// a pixel that is blue, green, red, the order BMP wants.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t adler32(const std::string& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : bytes) {
        // Both sums are reduced at every step, so neither overflows and each fits its 16-bit half
        // of the result. Empty input gives 1.
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The length field counts the data alone, while the checksum covers the type and the data.
    const std::string typed = type + data;
    png += typed;
    appendBigEndian(png, crc32(typed));
}

// A zlib stream of stored deflate blocks.
std::string storedZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    std::size_t offset = 0;
    do {
        // A stored block holds at most 65535 bytes, as its length field has 16 bits. 70000 bytes
        // become a block of 65535 with flag 0 and one of 4465 with flag 1, the mark of the last
        // block. Each length is followed by its complement.
        const std::size_t length = std::min<std::size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        appendLittleEndian(out, static_cast<std::uint32_t>(length), 2);
        appendLittleEndian(out, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    // The checksum is taken over the raw data, without the block headers, and is big-endian unlike
    // the block lengths.
    appendBigEndian(out, adler32(raw));
    return out;
}

} // namespace

Picture patternPicture(int width, int height) {
    Picture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red changes by 7 from column to column and green by 13 from row to row, modulo 256,
            // so direct neighbours differ. The pixel at x = 17, y = 2 has red 121, green 27 and
            // blue 39, or 0x791B27.
            const std::uint32_t red = (x * 7 + y) & 0xFF;
            const std::uint32_t green = (y * 13 + x / 16) & 0xFF;
            const std::uint32_t blue = ((x ^ y) * 29) & 0xFF;
            picture.pixels.push_back(red << 16 | green << 8 | blue);
        }
    return picture;
}

void writeBmp(const std::wstring& path, const Picture& picture) {
    const int rowBytes = (picture.width * 3 + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes) * picture.height;
    std::string bmp = "BM";
    // The pixels start after 54 bytes of headers: 14 for the file header and 40 for the
    // information header.
    appendLittleEndian(bmp, 54 + imageBytes, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 54, 4);
    appendLittleEndian(bmp, 40, 4);
    appendLittleEndian(bmp, static_cast<std::uint32_t>(picture.width), 4);
    appendLittleEndian(bmp, static_cast<std::uint32_t>(picture.height), 4);
    appendLittleEndian(bmp, 1, 2);
    appendLittleEndian(bmp, 24, 2);
    appendLittleEndian(bmp, 0, 4);  // BI_RGB
    appendLittleEndian(bmp, imageBytes, 4);
    appendLittleEndian(bmp, 2835, 4);
    appendLittleEndian(bmp, 2835, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) appendLittleEndian(row, picture.at(x, y), 3);
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        bmp += row;
    }
    writeFile(path, bmp);
}

void writePng(const std::wstring& path, const Picture& picture) {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(header, static_cast<std::uint32_t>(picture.height));
    // The explicit length is needed because the literal contains zero bytes, at which it would
    // otherwise end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
    std::string raw;
    for (int y = 0; y < picture.height; ++y) {
        // Each row starts with its own filter byte, so a row takes 1 + 3 * width bytes, with no
        // padding.
        raw += '\0';  // filter: none
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            raw += static_cast<char>((p >> 16) & 0xFF);
            raw += static_cast<char>((p >> 8) & 0xFF);
            raw += static_cast<char>(p & 0xFF);
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", storedZlib(raw));
    appendChunk(png, "IEND", {});
    writeFile(path, png);
}

} // namespace testsupport
