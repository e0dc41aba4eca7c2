/*
 * Carries out the file and folder operations with the wide Win32 calls, passing paths on as they
 * are given. Functions that keep a handle hold it in UniqueHandle, which counts both null and
 * INVALID_HANDLE_VALUE as empty, so a failed open needs only one test. Error codes are not stored
 * here: lastError() reads what the failed Win32 call left for the thread, so callers must ask
 * before making another call.
 */
#include "platform/files.h"

#include <windows.h>

#include <vector>

namespace platform {

std::optional<std::wstring> moduleFilePath() {
    // A path may be longer than MAX_PATH; grow the buffer until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves that the path is whole.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        // Ends the doubling: from 260 the sizes run 520, 1040 and so on up to 66560, which is the
        // last one tried.
        if (buffer.size() >= 32768 * 2) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<FileIdentity> fileIdentity(const std::wstring& path) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so this gives nullopt for one,
    // unlike fileFacts.
    const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    // The index comes in two halves of 32 bits. The high one must be widened before the shift:
    // high 1 and low 2 give 4294967298.
    return FileIdentity{information.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<FileFacts> fileFacts(const std::wstring& path) {
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    const UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information)) return std::nullopt;
    FileFacts facts;
    facts.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    facts.lastWriteTime = (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                          information.ftLastWriteTime.dwLowDateTime;
    facts.identity = {information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    // The attributes are a set of bits, so the folder bit is tested alone; a hidden or read-only
    // folder has others set as well.
    facts.folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return facts;
}

std::wstring runtimeFilePath(const std::wstring& path) { return path; }

// The path goes to a directory search, so wildcards in it are honoured and a match for the pattern
// counts as found.
PathProbe probePath(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(path.c_str(), &data);
    // The code is taken at once, before another call can overwrite it.
    if (search == INVALID_HANDLE_VALUE) return {false, GetLastError()};
    FindClose(search);
    return {true, 0};
}

bool pathExists(const std::wstring& path) { return probePath(path).found; }

bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so it must be ruled out before a single bit
    // means anything.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool forEachDirectoryMatch(const std::wstring& pattern,
                           const std::function<void(const std::wstring& name)>& visit) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        // FindFirstFileW has already delivered the first entry, hence the test at the end of the
        // loop. Folders come through as well, including "." and ".." where the pattern matches
        // them.
        visit(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return true;
}

std::optional<std::wstring> shortPathName(const std::wstring& path) {
    // The short form is never longer than the long one, but the call says so
    // only by asking for more: ask again with what it asked for.
    std::wstring shortPath(path.size() + 1, L'\0');
    // On success the length leaves out the terminator; when the buffer is too small it includes
    // it. "C:\Program Files" gets 17 characters, and an answer of "C:\PROGRA~1" returns 11, to
    // which the text is cut. The second attempt is the last, so a name that keeps changing cannot
    // hold the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            GetShortPathNameW(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
        if (length == 0) return std::nullopt;
        if (length < shortPath.size()) {
            shortPath.resize(length);
            return shortPath;
        }
        shortPath.assign(length, L'\0');
    }
    return std::nullopt;
}

bool setCurrentDirectory(const std::wstring& path) { return SetCurrentDirectoryW(path.c_str()) != 0; }
bool createDirectory(const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }
bool removeDirectory(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != 0; }

void makeWritable(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Only the read-only bit is removed and the other attributes are written back unchanged. A
    // path whose attributes cannot be read is left alone.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        (void)SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

bool renameIfAbsent(const std::wstring& from, const std::wstring& to) {
    // With no flags the call neither replaces a target nor copies a file to another volume, so a
    // move across volumes fails.
    return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}

bool writeWholeFile(const std::wstring& path, std::string_view bytes) {
    // WriteFile takes a 32-bit count. The test comes before CREATE_ALWAYS, so refusing too large a
    // text leaves an existing file untouched.
    if (bytes.size() > 0xFFFFFFFFu) return false;
    const UniqueHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

AppendFile AppendFile::open(const std::wstring& path) {
    AppendFile file;
    // FILE_APPEND_DATA without the general write right makes every write land at the end of the
    // file, wherever that is by then.
    file.file_.reset(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file;
}

bool AppendFile::append(std::string_view bytes) const {
    if (!file_ || bytes.size() > 0xFFFFFFFFu) return false;
    DWORD written = 0;
    return WriteFile(file_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

MappedFile MappedFile::openReadOnly(const std::wstring& path) {
    MappedFile mapped;
    // Sharing is for reading only, so nobody can open the file for writing or deletion while this
    // object holds it.
    mapped.file_.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!mapped.file_) return mapped;
    // Zero sizes mean the whole file. An empty file cannot be mapped this way, so the result then
    // has no view and tests false.
    mapped.mapping_.reset(CreateFileMappingW(mapped.file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapped.mapping_) return mapped;
    mapped.view_ = MapViewOfFile(mapped.mapping_.get(), FILE_MAP_READ, 0, 0, 0);
    if (mapped.view_) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(mapped.file_.get(), &size)) mapped.size_ = static_cast<std::size_t>(size.QuadPart);
    }
    return mapped;
}

void MappedFile::close() noexcept {
    // The view is a plain address that no UniqueHandle owns, so it has to be unmapped here, before
    // the mapping and the file are closed.
    if (view_) UnmapViewOfFile(view_);
    view_ = nullptr;
    size_ = 0;
    mapping_.reset();
    file_.reset();
}

} // namespace platform
