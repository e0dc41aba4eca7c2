#pragma once
// The application's jar, appended to the executable so that Java's zip
// reader opens the executable as the jar.
//
// The jar keeps its own offsets: Java finds where the zip begins from its
// central directory (the directory's place less its recorded offset), as it
// does for any zip behind a stub. Offsets rewritten to count from the start
// of the executable would work only while the zip ends the file: a code
// signature appended later would hide it from Java.

#include "bytes.h"
#include "result.h"

#include <cstdint>

namespace brand {

struct JarSummary {
    std::uint64_t entries = 0;
};

// Checks that the file is a whole single-disk zip whose end record ends the
// file, which begins with its first entry, and whose central directory and
// local headers are where it says.
[[nodiscard]] Result<JarSummary> checkJar(std::span<const std::uint8_t> jar);

// The jar as it goes behind an image of the given size: unchanged, but for
// the Zip64 locator, whose offset counts from the start of the file.
[[nodiscard]] Bytes jarBehindImage(std::span<const std::uint8_t> jar, std::uint64_t imageSize);

} // namespace brand
