/*
 * Converts paths to and from UTF-8 text and does the disk work around them. Reading goes through
 * openForReading, which checks kind and size before opening the stream, and readWholeFile builds
 * on it. In replaceFile the caller's writer fills a temporary file through a sink, and the rename
 * comes last.
 */
#include "files.h"

#include <fstream>
#include <random>

namespace brand {

namespace fs = std::filesystem;

// Going through char8_t makes fs::path take the bytes as UTF-8; from a plain std::string it would
// assume the platform's narrow encoding, on Windows usually a code page.
fs::path pathFromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string displayPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

Result<OpenFile> openForReading(const fs::path& path, std::uintmax_t largest) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) return failure(displayPath(path) + ": no such file");
    if (fs::is_directory(status)) return failure(displayPath(path) + ": a folder, not a file");
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return failure(displayPath(path) + ": cannot be read (" + error.message() + ")");
    if (size > largest) return failure(displayPath(path) + ": too large (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(displayPath(path) + ": cannot be opened");
    return OpenFile{std::move(in), size};
}

Result<Bytes> readWholeFile(const fs::path& path, std::uintmax_t largest) {
    auto file = openForReading(path, largest);
    if (!file) return file.failure();
    Bytes bytes(static_cast<std::size_t>(file->size));
    file->stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives a short count and fails here; an empty one
    // asks for 0 bytes, gets 0 and yields empty Bytes.
    if (file->stream.gcount() != static_cast<std::streamsize>(bytes.size()))
        return failure(displayPath(path) + ": cannot be read");
    return bytes;
}

Result<Done> replaceFile(const fs::path& target, const std::function<Result<Done>(const ByteSink&)>& write,
                         const fs::path& permissionsOf) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error)) return failure(displayPath(folder) + ": no such folder");
    std::random_device random;
    fs::path temporary = folder / target.filename();
    temporary += ".brand-" + std::to_string(random()) + ".tmp";
    // The temporary file goes whatever ends the writing, an exception included.
    struct Temporary {
        // A reference, so the path must be declared before the guard and outlive it. The stream
        // sits in an inner block and closes first, because Windows does not normally remove or
        // rename an open file.
        const fs::path& path;
        bool kept = false;
        ~Temporary() {
            std::error_code ignored;
            if (!kept) fs::remove(path, ignored);
        }
    } cleanup{temporary};
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return failure(displayPath(target) + ": cannot be written in " + displayPath(folder));
        auto written = write([&](std::span<const std::uint8_t> bytes) {
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        });
        if (!written) return written.failure();
        // Closing flushes the last buffered bytes, so the check follows it. The sink reports
        // nothing itself: an earlier failed write stays in the stream's state and surfaces here.
        out.close();
        if (!out) return failure(displayPath(target) + ": writing failed (is the disk full?)");
    }
    const auto permissions = fs::status(permissionsOf, error).permissions();
    if (!error) fs::permissions(temporary, permissions, error);
    fs::rename(temporary, target, error);
    if (error) return failure(displayPath(target) + ": cannot be replaced (" + error.message() + ")");
    cleanup.kept = true;
    return Done{};
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    // Equivalence sees through links but needs existing files; otherwise the normalized paths are
    // compared, and a path that cannot be resolved counts as different.
    if (fs::exists(b, error) && fs::equivalent(a, b, error)) return true;
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

} // namespace brand
