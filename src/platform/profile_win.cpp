/*
 * Reads and writes private profile (INI) files through the Win32 calls, and also stamps files,
 * reads their first bytes and deletes them. The profile calls and the stamp send their path
 * through profilePath first; readLeadingFileBytes and deleteFile hand theirs to Windows unchanged.
 * Both name listings share readNameList, which repeats a read with a larger buffer until the list
 * fits, then splits it.
 */
#include "platform/profile.h"

#include <windows.h>

namespace platform {

namespace {

// The profile functions take paths of fewer than MAX_PATH characters. A
// longer path is handed to them in its short form, as far as the volume has
// short names: the file's own, or its folder's for a file not yet written.
std::wstring profilePath(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    auto shortForm = [](const std::wstring& longPath) -> std::wstring {
        const DWORD size = GetShortPathNameW(longPath.c_str(), nullptr, 0);
        if (size == 0) return {};
        std::wstring result(size, L'\0');
        // The first call's size counts the terminating NUL, while this length does not, so a good
        // answer is below size. An answer of size or more means the short form grew between the
        // two calls.
        const DWORD length = GetShortPathNameW(longPath.c_str(), result.data(), size);
        if (length == 0 || length >= size) return {};
        result.resize(length);
        return result;
    };
    std::wstring candidate = shortForm(path);
    if (candidate.empty()) {
        const auto separator = path.rfind(L'\\');
        if (separator == std::wstring::npos) return path;
        const std::wstring folder = shortForm(path.substr(0, separator));
        if (folder.empty()) return path;
        // The tail starts at the separator, so it brings its own backslash.
        candidate = folder + path.substr(separator);
    }
    return candidate.size() < MAX_PATH ? candidate : path;
}

} // namespace

std::uint32_t readProfileString(const std::wstring& section, const std::wstring& key, wchar_t* buffer,
                                std::uint32_t size, const std::wstring& file) {
    return GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, size, profilePath(file).c_str());
}

bool writeProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& text,
                        const std::wstring& file) {
    // Neither pointer is ever null here: a null text would delete the key, and a null key the
    // whole section.
    return WritePrivateProfileStringW(section.c_str(), key.c_str(), text.c_str(), profilePath(file).c_str()) != 0;
}

namespace {

// A list of NUL-terminated names ended by one more NUL, read whole: a list
// cut to fit is reported as size - 2.
template <typename Read>
std::vector<std::wstring> readNameList(const Read& read) {
    std::vector<wchar_t> buffer(1024);
    DWORD length = 0;
    for (;;) {
        length = read(buffer.data(), static_cast<DWORD>(buffer.size()));
        // With 1024 units a cut list answers 1022, and 1022 + 2 is not below 1024, so the buffer
        // doubles to 2048. At 0x40000000 units growth stops and the last answer is taken as it is.
        if (length + 2 < buffer.size() || buffer.size() >= 0x40000000) break;
        buffer.assign(buffer.size() * 2, L'\0');
    }
    std::vector<std::wstring> names;
    for (DWORD start = 0; start < length;) {
        std::wstring name(buffer.data() + start);
        // Steps over the name and its NUL: for "ab", NUL, "c", NUL with length 5, start goes 0, 3,
        // 5 and the loop ends with two names.
        start += static_cast<DWORD>(name.size()) + 1;
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::vector<std::wstring> profileSectionNames(const std::wstring& file) {
    const std::wstring path = profilePath(file);
    return readNameList([&](wchar_t* buffer, DWORD size) {
        return GetPrivateProfileSectionNamesW(buffer, size, path.c_str());
    });
}

std::vector<std::wstring> profileKeyNames(const std::wstring& section, const std::wstring& file) {
    const std::wstring path = profilePath(file);
    return readNameList([&](wchar_t* buffer, DWORD size) {
        // A null key name asks for the names of all keys in the section instead of one value.
        return GetPrivateProfileStringW(section.c_str(), nullptr, L"", buffer, size, path.c_str());
    });
}

std::optional<ProfileFileStamp> profileFileStamp(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(profilePath(file).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return ProfileFileStamp{(static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                            (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                data.ftLastWriteTime.dwLowDateTime};
}

ErrorCode readLeadingFileBytes(const std::wstring& file, std::uint8_t* bytes, std::size_t count) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    const UniqueHandle owned(handle);
    DWORD read = 0;
    // On failure the error is fetched before owned is destroyed, so it is the one ReadFile set. A
    // file shorter than count still gives 0, and the number of bytes read is not passed on.
    if (!ReadFile(handle, bytes, static_cast<DWORD>(count), &read, nullptr)) return GetLastError();
    return 0;
}

bool deleteFile(const std::wstring& file) { return DeleteFileW(file.c_str()) != 0; }

} // namespace platform
