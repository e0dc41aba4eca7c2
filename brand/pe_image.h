#pragma once
// A PE32 or PE32+ executable file as Microsoft's PE format describes it:
// its headers, section table and data directories, read without trusting
// any of them.

#include "bytes.h"
#include "result.h"

#include <array>
#include <string>
#include <vector>

namespace brand {

inline constexpr std::size_t kResourceDirectory = 2;
inline constexpr std::size_t kCertificateDirectory = 4;
inline constexpr std::size_t kBaseRelocationDirectory = 5;
inline constexpr std::size_t kDebugDirectory = 6;

inline constexpr std::uint32_t kSectionInitializedData = 0x00000040;
inline constexpr std::uint32_t kSectionDiscardable = 0x02000000;

struct SectionHeader {
    std::array<std::uint8_t, 8> name{};
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawPointer = 0;
    std::uint32_t characteristics = 0;

    // The name up to its first NUL; "/4" and the like name a string of the
    // symbol table.
    [[nodiscard]] std::string displayName() const;
    // The address range the section takes in memory.
    [[nodiscard]] std::uint32_t extent() const noexcept { return virtualSize ? virtualSize : rawSize; }
};

struct DataDirectory {
    std::uint32_t rva = 0;  // a file offset for the certificate table
    std::uint32_t size = 0;
};

class PeImage {
public:
    // Fails with a message for anything that is not a whole PE32 or PE32+
    // image: too short, no MZ or PE signature, headers or sections outside
    // the file, sections out of order.
    static Result<PeImage> parse(Bytes file);

    [[nodiscard]] const Bytes& file() const noexcept { return file_; }
    [[nodiscard]] bool is64() const noexcept { return is64_; }
    [[nodiscard]] std::uint16_t machine() const noexcept { return machine_; }
    [[nodiscard]] const std::vector<SectionHeader>& sections() const noexcept { return sections_; }
    [[nodiscard]] std::size_t directoryCount() const noexcept { return directoryCount_; }
    // A directory the optional header does not have reads as empty.
    [[nodiscard]] DataDirectory directory(std::size_t index) const;

    [[nodiscard]] std::uint32_t fileAlignment() const noexcept { return fileAlignment_; }
    [[nodiscard]] std::uint32_t sectionAlignment() const noexcept { return sectionAlignment_; }
    [[nodiscard]] std::uint32_t sizeOfHeaders() const noexcept { return sizeOfHeaders_; }
    [[nodiscard]] std::uint32_t pointerToSymbolTable() const noexcept { return pointerToSymbolTable_; }
    [[nodiscard]] std::uint32_t numberOfSymbols() const noexcept { return numberOfSymbols_; }
    // File offsets of header fields.
    [[nodiscard]] std::size_t coffHeaderOffset() const noexcept { return coffHeaderOffset_; }
    [[nodiscard]] std::size_t optionalHeaderOffset() const noexcept { return optionalHeaderOffset_; }
    [[nodiscard]] std::size_t sectionTableOffset() const noexcept { return sectionTableOffset_; }
    [[nodiscard]] std::size_t checksumOffset() const noexcept { return optionalHeaderOffset_ + 64; }
    [[nodiscard]] std::size_t directoryOffset(std::size_t index) const noexcept {
        return directoriesOffset_ + 8 * index;
    }
    // The index of the section whose memory holds the address; -1 for none.
    [[nodiscard]] int sectionAt(std::uint32_t rva) const;
    // Bytes of the file at an address; fails unless they lie in a section's
    // raw data or in the headers.
    [[nodiscard]] Result<std::span<const std::uint8_t>> bytesAtRva(std::uint32_t rva, std::uint32_t size) const;
    // The end of the last section's raw data: where data appended to the
    // image begins.
    [[nodiscard]] std::uint64_t endOfSections() const noexcept { return endOfSections_; }

private:
    Bytes file_;
    bool is64_ = false;
    std::uint16_t machine_ = 0;
    std::vector<SectionHeader> sections_;
    std::size_t coffHeaderOffset_ = 0;
    std::size_t optionalHeaderOffset_ = 0;
    std::size_t directoriesOffset_ = 0;
    std::size_t directoryCount_ = 0;
    std::size_t sectionTableOffset_ = 0;
    std::uint32_t fileAlignment_ = 0;
    std::uint32_t sectionAlignment_ = 0;
    std::uint32_t sizeOfHeaders_ = 0;
    std::uint32_t pointerToSymbolTable_ = 0;
    std::uint32_t numberOfSymbols_ = 0;
    std::uint64_t endOfSections_ = 0;
};

// The PE checksum of bytes given in pieces, in file order: their 16-bit words
// summed with carries, plus their length.
class PeChecksum {
public:
    void add(std::span<const std::uint8_t> bytes);
    [[nodiscard]] std::uint32_t value() const;

private:
    std::uint64_t sum_ = 0;
    std::uint64_t length_ = 0;
    std::uint8_t low_ = 0;  // the first byte of a word not yet complete
};

// The PE checksum of the file: its 16-bit words summed with carries, the
// checksum field itself taken as zero, plus the file's length.
[[nodiscard]] std::uint32_t peChecksum(std::span<const std::uint8_t> file, std::size_t checksumOffset);

} // namespace brand
