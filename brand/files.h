#pragma once
// Files of the branding tool: read whole with a size limit, and written
// through a temporary file beside the target, so that a failure never leaves
// a half-written executable.

#include "bytes.h"
#include "result.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace brand {

// A path from UTF-8 text (the command line's), and back for messages.
[[nodiscard]] std::filesystem::path pathFromUtf8(const std::string& text);
[[nodiscard]] std::string displayPath(const std::filesystem::path& path);

// A file open for reading, and its size, which must not exceed the largest.
struct OpenFile {
    std::ifstream stream;
    std::uintmax_t size = 0;
};
[[nodiscard]] Result<OpenFile> openForReading(const std::filesystem::path& path, std::uintmax_t largest);

[[nodiscard]] Result<Bytes> readWholeFile(const std::filesystem::path& path, std::uintmax_t largest);

// Where a writer hands its bytes, in pieces.
using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

// Writes what the writer hands to its sink into a temporary file in the
// target's folder, with the permissions of another file, and renames it over
// the target; when the writer or the writing fails (or throws), the temporary
// file goes and the target stays as it was.
[[nodiscard]] Result<Done> replaceFile(const std::filesystem::path& target,
                                       const std::function<Result<Done>(const ByteSink&)>& write,
                                       const std::filesystem::path& permissionsOf);

// Whether both paths name the same file (the second may not exist yet).
[[nodiscard]] bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace brand
