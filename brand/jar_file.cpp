#include "jar_file.h"

#include <algorithm>
#include <optional>

namespace brand {

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034B50;
constexpr std::uint32_t kCentralHeader = 0x02014B50;
constexpr std::uint32_t kEndRecord = 0x06054B50;
constexpr std::uint32_t kZip64EndRecord = 0x06064B50;
constexpr std::uint32_t kZip64Locator = 0x07064B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralHeaderSize = 46;

struct EndOfZip {
    std::size_t endRecord = 0;
    std::optional<std::size_t> zip64Locator;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
    std::size_t directoryEnd = 0;  // where the central directory must end
};

Result<EndOfZip> findEnd(ByteReader& reader) {
    if (reader.size() < kEndRecordSize) return failure("not a jar (too short for a zip file)");
    // The end record with a comment that reaches exactly to the end of the file.
    const std::size_t last = reader.size() - kEndRecordSize;
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (reader.u32(at) != kEndRecord || at + kEndRecordSize + reader.u16(at + 20) != reader.size()) continue;
        EndOfZip end;
        end.endRecord = at;
        end.directoryEnd = at;
        if (reader.u16(at + 4) != 0 || reader.u16(at + 6) != 0 || reader.u16(at + 8) != reader.u16(at + 10))
            return failure("a zip file spread over several disks");
        end.entries = reader.u16(at + 10);
        end.directorySize = reader.u32(at + 12);
        end.directoryOffset = reader.u32(at + 16);
        if (at >= kZip64LocatorSize && reader.u32(at - kZip64LocatorSize) == kZip64Locator) {
            const std::size_t locator = at - kZip64LocatorSize;
            const std::uint64_t record = reader.u64(locator + 8);
            if (reader.u32(locator + 4) != 0 || reader.u32(locator + 16) != 1)
                return failure("a zip file spread over several disks");
            if (record > reader.size() || !reader.has(static_cast<std::size_t>(record), 56) ||
                reader.u32(static_cast<std::size_t>(record)) != kZip64EndRecord)
                return failure("a zip file whose Zip64 end record is not where it says");
            const auto r = static_cast<std::size_t>(record);
            end.zip64Locator = locator;
            end.entries = reader.u64(r + 32);
            end.directorySize = reader.u64(r + 40);
            end.directoryOffset = reader.u64(r + 48);
            end.directoryEnd = r;
        }
        return end;
    }
    return failure("not a jar (no zip end record at its end)");
}

// The local header offset of a central directory entry, from its Zip64
// extra field where the 32-bit field says so.
std::uint64_t localHeaderOffset(ByteReader& reader, std::size_t entry) {
    const std::uint32_t offset32 = reader.u32(entry + 42);
    if (offset32 != 0xFFFFFFFF) return offset32;
    const std::size_t nameLength = reader.u16(entry + 28);
    const std::size_t extraLength = reader.u16(entry + 30);
    std::size_t at = entry + kCentralHeaderSize + nameLength;
    const std::size_t extraEnd = at + extraLength;
    while (at + 4 <= extraEnd) {
        const std::uint16_t id = reader.u16(at);
        const std::uint16_t size = reader.u16(at + 2);
        if (id == 0x0001) {
            std::size_t field = at + 4;
            if (reader.u32(entry + 24) == 0xFFFFFFFF) field += 8;  // uncompressed size
            if (reader.u32(entry + 20) == 0xFFFFFFFF) field += 8;  // compressed size
            if (field + 8 > at + 4 + size) break;
            return reader.u64(field);
        }
        at += 4 + std::size_t{size};
    }
    return ~std::uint64_t{0};
}

} // namespace

Result<JarSummary> checkJar(std::span<const std::uint8_t> jar) {
    ByteReader reader(jar);
    auto end = findEnd(reader);
    if (!end) return end.failure();
    if (end->entries == 0) return failure("a jar without entries");
    if (reader.u32(0) != kLocalHeader) return failure("a zip file that does not begin with its first entry");
    if (end->directoryOffset > end->directoryEnd || end->directorySize != end->directoryEnd - end->directoryOffset)
        return failure("a zip file whose central directory is not where its end record says");

    std::size_t at = static_cast<std::size_t>(end->directoryOffset);
    for (std::uint64_t i = 0; i < end->entries; ++i) {
        if (at >= end->directoryEnd || reader.u32(at) != kCentralHeader)
            return failure("a zip file with a damaged central directory (entry " + std::to_string(i + 1) + ")");
        const std::uint64_t local = localHeaderOffset(reader, at);
        if (local >= end->directoryOffset || reader.u32(static_cast<std::size_t>(local)) != kLocalHeader)
            return failure("a zip file whose entry " + std::to_string(i + 1) + " is not where it says");
        at += kCentralHeaderSize + std::size_t{reader.u16(at + 28)} + reader.u16(at + 30) + reader.u16(at + 32);
    }
    if (at != end->directoryEnd || reader.failed())
        return failure("a zip file whose central directory does not hold the entries its end record counts");
    return JarSummary{end->entries};
}

Bytes jarBehindImage(std::span<const std::uint8_t> jar, std::uint64_t imageSize) {
    Bytes out(jar.begin(), jar.end());
    ByteReader reader(jar);
    auto end = findEnd(reader);
    if (end && end->zip64Locator) {
        const std::size_t field = *end->zip64Locator + 8;
        const std::uint64_t moved = reader.u64(field) + imageSize;
        storeU32(out, field, static_cast<std::uint32_t>(moved));
        storeU32(out, field + 4, static_cast<std::uint32_t>(moved >> 32));
    }
    return out;
}

} // namespace brand
