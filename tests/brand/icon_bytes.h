#pragma once
// Icon files made byte by byte for the tests: bitmaps as icons hold them,
// PNG images of chosen chunks, and .ico files of such images.

#include "bytes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace brandtest {

using brand::Bytes;

inline void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}
inline void putBig32(Bytes& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A DIB as icons hold it: BITMAPINFOHEADER with the doubled height, the
// colour table, the colour bits and the mask, rows padded to 32 bits.
inline Bytes bitmapImage(std::uint32_t size, std::uint16_t bitCount, std::uint32_t height = 0) {
    if (!height) height = size;
    Bytes b;
    put32(b, 40);
    put32(b, size);
    put32(b, height * 2);
    put16(b, 1);
    put16(b, bitCount);
    const std::size_t palette = bitCount <= 8 ? (std::size_t{1} << bitCount) * 4 : 0;
    b.resize(40 + palette + ((size * bitCount + 31) / 32 * 4 + (size + 31) / 32 * 4) * height, 0x5A);
    // The fields after the bit count: no compression, no colours counted.
    std::fill(b.begin() + 16, b.begin() + 40, 0);
    return b;
}

inline void putChunk(Bytes& b, const char* type, const Bytes& data) {
    putBig32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    putBig32(b, 0x12345678);  // the chunk's CRC: not checked
}

enum class PngChunks { Whole, HeaderOnly, NoPixels, CutInsidePixels };

inline Bytes pngImage(std::uint32_t width, std::uint32_t height, PngChunks chunks = PngChunks::Whole) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putBig32(header, width);
    putBig32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(b, "IHDR", header);
    if (chunks == PngChunks::HeaderOnly) return b;
    if (chunks != PngChunks::NoPixels) putChunk(b, "IDAT", Bytes(20, 0x78));
    if (chunks == PngChunks::CutInsidePixels) {
        b.resize(b.size() - 10);
        return b;
    }
    putChunk(b, "IEND", {});
    return b;
}

struct Entry {
    std::uint8_t width, height;
    std::uint16_t planes, bitCount;
    Bytes data;
};

inline Bytes icoFile(const std::vector<Entry>& entries, std::uint16_t kind = 1) {
    Bytes b;
    put16(b, 0);
    put16(b, kind);
    put16(b, static_cast<std::uint16_t>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const auto& e : entries) {
        b.insert(b.end(), {e.width, e.height, 0, 0});
        put16(b, e.planes);
        put16(b, e.bitCount);
        put32(b, static_cast<std::uint32_t>(e.data.size()));
        put32(b, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const auto& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

} // namespace brandtest
