/*
 * Reads and stores little-endian integers byte by byte, so neither the host's byte order nor
 * alignment matters. Each read tests its whole range first; a failed one sets a flag that no
 * method here clears. The wider stores are built from the 16-bit ones, low half first.
 */
#include "bytes.h"

namespace brand {

std::uint8_t ByteReader::u8(std::size_t offset) {
    if (!has(offset, 1)) {
        failed_ = true;
        return 0;
    }
    return data_[offset];
}

std::uint16_t ByteReader::u16(std::size_t offset) {
    if (!has(offset, 2)) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

std::uint32_t ByteReader::u32(std::size_t offset) {
    if (!has(offset, 4)) {
        failed_ = true;
        return 0;
    }
    // The casts come before the shifts: as an int, a top byte of 0x80 or more would be shifted
    // into the sign bit.
    return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[offset + 2]) << 16) | (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
}

std::uint64_t ByteReader::u64(std::size_t offset) {
    if (!has(offset, 8)) {
        failed_ = true;
        return 0;
    }
    // The range was tested for all eight bytes, so neither half can fail on its own.
    return static_cast<std::uint64_t>(u32(offset)) | (static_cast<std::uint64_t>(u32(offset + 4)) << 32);
}

std::span<const std::uint8_t> ByteReader::bytes(std::size_t offset, std::size_t length) {
    if (!has(offset, length)) {
        failed_ = true;
        return {};
    }
    return data_.subspan(offset, length);
}

void ByteWriter::u16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
}

// Five bytes aligned to 4 grow to 8; a size that is already a multiple stays.
void ByteWriter::align(std::size_t alignment) { bytes_.resize(alignUp(bytes_.size(), alignment), 0); }

void ByteWriter::patchU16(std::size_t offset, std::uint16_t value) { storeU16(bytes_, offset, value); }

void ByteWriter::patchU32(std::size_t offset, std::uint32_t value) { storeU32(bytes_, offset, value); }

void storeU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void storeU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
    storeU16(bytes, offset, static_cast<std::uint16_t>(value));
    storeU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace brand
