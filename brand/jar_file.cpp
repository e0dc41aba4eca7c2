/*
 * Checks that a jar is a whole zip file and copies it out in pieces, changing at most one 8-byte
 * field. checkJar finds the end record, walks the central directory through a DirectoryWindow and
 * returns a summary; copyJarBehindImage needs that summary to know whether and where a Zip64
 * locator must be patched. Both reach the bytes through JarSource::read, so a jar in memory and
 * one on disk go the same way.
 */
#include "jar_file.h"

#include "files.h"

#include <algorithm>
#include <fstream>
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

constexpr std::size_t kZip64EndRecordSize = 56;
// The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 bytes before
// the end of the file.
constexpr std::size_t kLargestEndSearch = kEndRecordSize + 0xFFFF;
constexpr std::size_t kPiece = 1 << 20;
// Name, extra field and comment each have a 16-bit length. This must stay below kPiece, or a
// refilled window could not hold the longest entry.
constexpr std::size_t kLongestEntry = kCentralHeaderSize + 3 * 0xFFFF;

// What the end record says, with the Zip64 record's values in place of its own when there is one.
struct EndOfZip {
    std::optional<std::uint64_t> zip64Locator;
    std::uint64_t entries = 0;
    std::uint64_t directorySize = 0;
    std::uint64_t directoryOffset = 0;
    std::uint64_t directoryEnd = 0;  // where the central directory must end
};

// Bytes of the jar; empty when they lie outside it or cannot be read.
std::optional<Bytes> bytesAt(const JarSource& jar, std::uint64_t offset, std::size_t length) {
    // The first test keeps the subtraction from wrapping, and both come before the allocation, so
    // a length larger than the jar reserves no memory.
    if (offset > jar.size || length > jar.size - offset) return std::nullopt;
    Bytes bytes(length);
    if (!jar.read(offset, bytes)) return std::nullopt;
    return bytes;
}

// Searches backwards from the last place an end record fits, then looks just before it for a Zip64
// locator.
Result<EndOfZip> findEnd(const JarSource& jar) {
    if (jar.size < kEndRecordSize) return failure("not a jar (too short for a zip file)");
    // The end record with a comment that reaches exactly to the end of the file.
    const std::uint64_t tailStart = jar.size - std::min<std::uint64_t>(jar.size, kLargestEndSearch);
    const auto tail = bytesAt(jar, tailStart, static_cast<std::size_t>(jar.size - tailStart));
    if (!tail) return failure("the jar cannot be read");
    ByteReader reader(*tail);
    const std::size_t last = reader.size() - kEndRecordSize;
    // Counts down to 0 with an unsigned index: in a 22-byte file last is 0, at starts at 1, and
    // the body runs once with 0.
    for (std::size_t at = last + 1; at-- > 0;) {
        // The signature may also turn up inside a comment, so a record counts only when its own
        // comment length leads exactly to the end of the file.
        if (reader.u32(at) != kEndRecord || at + kEndRecordSize + reader.u16(at + 20) != reader.size()) continue;
        EndOfZip end;
        const std::uint64_t record = tailStart + at;
        end.directoryEnd = record;
        if (reader.u16(at + 4) != 0 || reader.u16(at + 6) != 0 || reader.u16(at + 8) != reader.u16(at + 10))
            return failure("a zip file spread over several disks");
        end.entries = reader.u16(at + 10);
        end.directorySize = reader.u32(at + 12);
        end.directoryOffset = reader.u32(at + 16);
        // Too close to the start for a locator to fit; the subtraction below would wrap.
        if (record < kZip64LocatorSize) return end;
        const auto locatorBytes = bytesAt(jar, record - kZip64LocatorSize, kZip64LocatorSize);
        if (!locatorBytes) return failure("the jar cannot be read");
        ByteReader locator(*locatorBytes);
        if (locator.u32(0) != kZip64Locator) return end;
        if (locator.u32(4) != 0 || locator.u32(16) != 1) return failure("a zip file spread over several disks");
        const std::uint64_t zip64Record = locator.u64(8);
        const auto recordBytes = bytesAt(jar, zip64Record, kZip64EndRecordSize);
        if (!recordBytes || ByteReader(*recordBytes).u32(0) != kZip64EndRecord)
            return failure("a zip file whose Zip64 end record is not where it says");
        ByteReader zip64(*recordBytes);
        // The Zip64 record's 64-bit values replace the narrow ones. The central directory now has
        // to end at this record, which stands between it and the locator.
        end.zip64Locator = record - kZip64LocatorSize;
        end.entries = zip64.u64(32);
        end.directorySize = zip64.u64(40);
        end.directoryOffset = zip64.u64(48);
        end.directoryEnd = zip64Record;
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
            // The Zip64 field holds just the values whose 32-bit fields are all ones, in a fixed
            // order. If only the uncompressed size is, the offset follows it at at + 12, and size
            // must be at least 16.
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

// The central directory, read front to back through a window of the file
// that holds at least one whole entry (at most 46 + 3 x 65535 bytes).
class DirectoryWindow {
public:
    DirectoryWindow(const JarSource& jar, std::uint64_t end) : jar_(jar), end_(end) {}

    // Makes the bytes from offset on readable, as many as the window and the
    // directory hold; false when the jar cannot be read.
    bool moveTo(std::uint64_t offset) {
        const bool inside = offset >= start_ && offset - start_ <= window_.size();
        // The window stays as long as the longest possible entry still fits behind offset, or when
        // it already reaches the directory's end; otherwise it is read anew from offset.
        if (inside && (window_.size() - (offset - start_) >= kLongestEntry || start_ + window_.size() >= end_)) return true;
        if (offset >= end_) {
            window_.clear();
            start_ = offset;
            return true;
        }
        start_ = offset;
        const auto bytes = bytesAt(jar_, offset, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end_ - offset)));
        if (!bytes) return false;
        window_ = *bytes;
        return true;
    }
    [[nodiscard]] std::size_t offsetInWindow(std::uint64_t offset) const { return static_cast<std::size_t>(offset - start_); }
    [[nodiscard]] const Bytes& bytes() const { return window_; }

private:
    // Held by reference, so the source must outlive the window.
    const JarSource& jar_;
    std::uint64_t end_;
    std::uint64_t start_ = 0;
    Bytes window_;
};

} // namespace

JarSource JarSource::inMemory(std::span<const std::uint8_t> bytes) {
    return JarSource{bytes.size(), [bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
                         if (offset > bytes.size() || into.size() > bytes.size() - offset) return false;
                         std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
                         return true;
                     }};
}

Result<JarSource> JarSource::openFile(const std::filesystem::path& path, std::uintmax_t largest) {
    auto file = openForReading(path, largest);
    if (!file) return file.failure();
    // std::function needs a callable that can be copied, and a stream can only be moved, hence the
    // shared pointer. Copies of the source share one stream and its position, so they must not
    // read at the same time.
    auto stream = std::make_shared<std::ifstream>(std::move(file->stream));
    return JarSource{file->size, [stream](std::uint64_t offset, std::span<std::uint8_t> into) {
                         // A read that ran past the end leaves the stream failed, and without this
                         // every later seek and read would fail too.
                         stream->clear();
                         stream->seekg(static_cast<std::streamoff>(offset));
                         stream->read(reinterpret_cast<char*>(into.data()), static_cast<std::streamsize>(into.size()));
                         return stream->gcount() == static_cast<std::streamsize>(into.size());
                     }};
}

Result<JarSummary> checkJar(const JarSource& jar) {
    auto end = findEnd(jar);
    if (!end) return end.failure();
    if (end->entries == 0) return failure("a jar without entries");
    const auto first = bytesAt(jar, 0, 4);
    if (!first || ByteReader(*first).u32(0) != kLocalHeader) return failure("a zip file that does not begin with its first entry");
    // Compared by subtraction, after the order is known, so that huge recorded values cannot wrap.
    // A directory at 1000 with size 200 must end at exactly 1200.
    if (end->directoryOffset > end->directoryEnd || end->directorySize != end->directoryEnd - end->directoryOffset)
        return failure("a zip file whose central directory is not where its end record says");

    DirectoryWindow window(jar, end->directoryEnd);
    std::uint64_t at = end->directoryOffset;
    // The count may be any 64-bit number, but each pass either returns or moves at least 46 bytes
    // on, so the directory's size bounds the loop.
    for (std::uint64_t i = 0; i < end->entries; ++i) {
        const auto damaged = [&] {
            return failure("a zip file with a damaged central directory (entry " + std::to_string(i + 1) + ")");
        };
        if (at >= end->directoryEnd) return damaged();
        if (!window.moveTo(at)) return failure("the jar cannot be read");
        ByteReader reader(window.bytes());
        const std::size_t entry = window.offsetInWindow(at);
        if (reader.u32(entry) != kCentralHeader) return damaged();
        const std::size_t length =
            kCentralHeaderSize + std::size_t{reader.u16(entry + 28)} + reader.u16(entry + 30) + reader.u16(entry + 32);
        // The window stops at the directory's end, so an entry that would run into the end record
        // fails here.
        if (!reader.has(entry, length)) return damaged();
        const std::uint64_t local = localHeaderOffset(reader, entry);
        // Local headers stand before the central directory. They are read from the jar itself,
        // since the window holds directory bytes only.
        const auto header = local < end->directoryOffset ? bytesAt(jar, local, 4) : std::nullopt;
        if (!header || ByteReader(*header).u32(0) != kLocalHeader)
            return failure("a zip file whose entry " + std::to_string(i + 1) + " is not where it says");
        at += length;
    }
    // Catches a count that is too low: the walk then stops before the directory's end.
    if (at != end->directoryEnd)
        return failure("a zip file whose central directory does not hold the entries its end record counts");
    return JarSummary{end->entries, end->zip64Locator};
}

Result<JarSummary> checkJar(std::span<const std::uint8_t> jar) { return checkJar(JarSource::inMemory(jar)); }

Result<Done> copyJarBehindImage(const JarSource& jar, const JarSummary& summary, std::uint64_t imageSize,
                                const std::function<void(std::span<const std::uint8_t>)>& sink) {
    // The locator's 8-byte offset field, moved by the image's size.
    const std::uint64_t field = summary.zip64Locator.value_or(0) + 8;
    Bytes moved(8);
    if (summary.zip64Locator) {
        if (!jar.read(field, moved)) return failure("the jar cannot be read any more");
        // With the Zip64 end record at 5000 in the jar and an image of 200000 bytes, the locator
        // must say 205000.
        const std::uint64_t offset = ByteReader(moved).u64(0) + imageSize;
        storeU32(moved, 0, static_cast<std::uint32_t>(offset));
        storeU32(moved, 4, static_cast<std::uint32_t>(offset >> 32));
    }
    Bytes piece;
    for (std::uint64_t at = 0; at < jar.size; at += piece.size()) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, jar.size - at)));
        if (!jar.read(at, piece)) return failure("the jar cannot be read any more");
        // Tested byte by byte because the field may straddle two pieces: one at 1048572 has four
        // bytes in the first piece and four in the second.
        if (summary.zip64Locator)
            for (std::size_t k = 0; k < moved.size(); ++k)
                if (field + k >= at && field + k < at + piece.size()) piece[static_cast<std::size_t>(field + k - at)] = moved[k];
        // The buffer is used again for the next piece, so the sink must be done with the bytes
        // when it returns.
        sink(piece);
    }
    return Done{};
}

Bytes jarBehindImage(std::span<const std::uint8_t> jar, std::uint64_t imageSize) {
    const auto summary = checkJar(jar);
    if (!summary) return Bytes(jar.begin(), jar.end());
    Bytes out;
    out.reserve(jar.size());
    const auto copied = copyJarBehindImage(JarSource::inMemory(jar), *summary, imageSize,
                                           [&](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
    return copied ? out : Bytes(jar.begin(), jar.end());
}

} // namespace brand
