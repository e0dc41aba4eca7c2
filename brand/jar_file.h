#pragma once
// The application's jar, appended to the executable so that Java's zip
// reader opens the executable as the jar.
//
// The jar keeps its own offsets: Java finds where the zip begins from its
// central directory (the directory's place less its recorded offset), as it
// does for any zip behind a stub. Offsets rewritten to count from the start
// of the executable would work only while the zip ends the file: a code
// signature appended later would hide it from Java.
//
// A jar may be as large as the runtime's own limits, so it is read in
// pieces where it lies, never whole.

#include "bytes.h"
#include "result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace brand {

// Where the jar's bytes come from: its size, and a reader of the bytes at an
// offset (false when they cannot be read).
struct JarSource {
    std::uint64_t size = 0;
    std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)> read;

    // Bytes that outlive the source.
    [[nodiscard]] static JarSource inMemory(std::span<const std::uint8_t> bytes);
    // The file, open while a copy of the source lives.
    [[nodiscard]] static Result<JarSource> openFile(const std::filesystem::path& path, std::uintmax_t largest);
};

struct JarSummary {
    std::uint64_t entries = 0;
    // The Zip64 end locator, whose offset field counts from the start of the
    // file and so moves with the jar.
    std::optional<std::uint64_t> zip64Locator;
};

// Checks that the file is a whole single-disk zip whose end record ends the
// file, which begins with its first entry, and whose central directory and
// local headers are where it says.
[[nodiscard]] Result<JarSummary> checkJar(const JarSource& jar);
[[nodiscard]] Result<JarSummary> checkJar(std::span<const std::uint8_t> jar);

// Hands the checked jar to the sink, in pieces, as it goes behind an image of
// the given size: unchanged, but for the Zip64 locator's offset. Fails when
// the jar can no longer be read.
[[nodiscard]] Result<Done> copyJarBehindImage(const JarSource& jar, const JarSummary& summary, std::uint64_t imageSize,
                                              const std::function<void(std::span<const std::uint8_t>)>& sink);

// The same in memory (a jar that fails the check comes back unchanged).
[[nodiscard]] Bytes jarBehindImage(std::span<const std::uint8_t> jar, std::uint64_t imageSize);

} // namespace brand
