#pragma once
// Little-endian bytes: a reader that never reads outside its data and a
// writer that appends.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace brand {

using Bytes = std::vector<std::uint8_t>;

// Reads at offsets into the data. A read outside the data gives 0 (or no
// bytes) and marks the reader failed, so that a parser can read a whole
// structure and test once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    [[nodiscard]] std::size_t size() const noexcept { return data_.size(); }
    // Whether length bytes from offset lie inside the data (without overflow).
    [[nodiscard]] bool has(std::size_t offset, std::size_t length) const noexcept {
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    [[nodiscard]] bool failed() const noexcept { return failed_; }

    std::uint8_t u8(std::size_t offset);
    std::uint16_t u16(std::size_t offset);
    std::uint32_t u32(std::size_t offset);
    std::uint64_t u64(std::size_t offset);
    std::span<const std::uint8_t> bytes(std::size_t offset, std::size_t length);

private:
    std::span<const std::uint8_t> data_;
    bool failed_ = false;
};

class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void append(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // Zero bytes up to the next multiple of the alignment.
    void align(std::size_t alignment);
    void patchU16(std::size_t offset, std::uint16_t value);
    void patchU32(std::size_t offset, std::uint32_t value);

    [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }
    [[nodiscard]] const Bytes& bytes() const noexcept { return bytes_; }
    [[nodiscard]] Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

[[nodiscard]] inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The value rounded up to a multiple of the alignment (a power of two or
// any positive number).
[[nodiscard]] constexpr std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Little-endian stores into existing bytes (the caller checks the range).
void storeU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value);
void storeU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value);

} // namespace brand
