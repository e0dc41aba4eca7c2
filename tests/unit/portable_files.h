#pragma once
// Temporary folders and files for the tests that run both on the host and
// under Wine. Paths are written with "\" as the launcher writes them; the
// host's platform layer reads them as "/", and so does nativePath here.

#include "platform/utf16.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace portable {

inline std::filesystem::path nativePath(std::wstring path) {
#ifndef _WIN32
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
#endif
    return std::filesystem::path(path);
}

// A new, empty folder under the system's temporary folder; removed with all
// it holds when the object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& hint = L"test") {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        std::wstring root = std::filesystem::temp_directory_path().wstring();
        while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
        for (;;) {
            path_ = root + L"\\" + hint + L"-" + std::to_wstring(random()) + L"-" + std::to_wstring(++counter);
            std::error_code error;
            if (std::filesystem::create_directory(nativePath(path_), error)) return;
        }
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(nativePath(path_), error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::wstring& path() const { return path_; }
    [[nodiscard]] std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

// Writes the bytes as given, creating the parent folders.
inline void writeBytes(const std::wstring& path, const std::string& bytes) {
    const auto native = nativePath(path);
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

[[nodiscard]] inline std::string readBytes(const std::wstring& path) {
    std::ifstream in(nativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[nodiscard]] inline bool exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(nativePath(path), error);
}

// UTF-16 LE with a byte-order mark, whatever the width of wchar_t.
[[nodiscard]] inline std::string utf16FileBytes(const std::wstring& text) {
    return "\xFF\xFE" + toUtf16LittleEndian(text);
}

} // namespace portable
