#pragma once
// Files and folders.

#include "platform/handles.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The launcher's own full path (GetModuleFileNameW of the main module), read
// whole however long it is. nullopt on failure; lastError() then holds the code.
[[nodiscard]] std::optional<std::wstring> moduleFilePath();

// Which file a path names, whatever the path's spelling: the volume's serial
// number and the file's index on it (GetFileInformationByHandle).
struct FileIdentity {
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileIndex = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of an existing file, opened only to read its attributes and
// shared with every other user; nullopt when it cannot be opened.
[[nodiscard]] std::optional<FileIdentity> fileIdentity(const std::wstring& path);

// What tells one version of a file from another: its size, its last-write
// time (FILETIME units) and its identity, read through one handle
// (GetFileInformationByHandle); folder is set for a folder.
struct FileFacts {
    std::uint64_t size = 0;
    std::uint64_t lastWriteTime = 0;
    FileIdentity identity;
    bool folder = false;
};
// nullopt when the file or folder cannot be opened.
[[nodiscard]] std::optional<FileFacts> fileFacts(const std::wstring& path);

// The separator of the JVM's path lists (class path, module path): ";" on
// Windows, ":" for the host's JVM.
#ifdef _WIN32
inline constexpr wchar_t kPathListSeparator = L';';
#else
inline constexpr wchar_t kPathListSeparator = L':';
#endif

// A path as the runtime's own file functions read it in an option:
// unchanged on Windows; with slashes for the host's JVM.
[[nodiscard]] std::wstring runtimeFilePath(const std::wstring& path);

// FindFirstFileW on the full path: true when the name exists, as a file or as a
// folder. The search handle is closed at once.
[[nodiscard]] bool pathExists(const std::wstring& path);

// GetFileAttributesW on the full path: true for an existing file that is not
// a folder. Cheaper than a directory search where no pattern is needed.
[[nodiscard]] bool fileExists(const std::wstring& path);

// FindFirstFileW on a name: whether it was found, and GetLastError when not.
struct PathProbe {
    bool found = false;
    ErrorCode error = 0;
};
[[nodiscard]] PathProbe probePath(const std::wstring& path);

// FindFirstFileW/FindNextFileW over a pattern; calls visit with each bare name
// (cFileName) in the order the search returns them. False when FindFirstFileW
// failed.
bool forEachDirectoryMatch(const std::wstring& pattern,
                           const std::function<void(const std::wstring& name)>& visit);

// GetShortPathNameW: the path with each component that has a short (8.3)
// name on its volume written so. nullopt when the path does not exist or
// cannot be read; a volume without short names gives the long components.
[[nodiscard]] std::optional<std::wstring> shortPathName(const std::wstring& path);

bool setCurrentDirectory(const std::wstring& path);
// Clears a file's read-only attribute (the JVM makes its archives
// read-only, and DeleteFileW refuses such a file).
void makeWritable(const std::wstring& path);
// MoveFileExW without replacing: false when the target exists (or the move
// failed otherwise), so that of two processes only one takes a name.
[[nodiscard]] bool renameIfAbsent(const std::wstring& from, const std::wstring& to);
// A new file (CREATE_ALWAYS) holding exactly these bytes; false when it could
// not be made or written whole.
[[nodiscard]] bool writeWholeFile(const std::wstring& path, std::string_view bytes);
// CreateDirectoryW / RemoveDirectoryW; on failure lastError() holds the code.
bool createDirectory(const std::wstring& path);
bool removeDirectory(const std::wstring& path);

// A file opened for appending (CreateFileW with FILE_APPEND_DATA, OPEN_ALWAYS),
// shared with other readers and writers and with deletion, and not
// inherited by child processes. Each append is one WriteFile, which the
// system keeps whole against the appends of other threads and processes.
class AppendFile {
public:
    // An empty object when the file cannot be opened or made.
    static AppendFile open(const std::wstring& path);

    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(file_); }
    // False when the bytes could not all be written.
    [[nodiscard]] bool append(std::string_view bytes) const;

private:
    UniqueHandle file_;
};

// A read-only view of a whole file (CreateFileW, CreateFileMappingW,
// MapViewOfFile). Released in the order view, mapping, file.
class MappedFile {
public:
    static MappedFile openReadOnly(const std::wstring& path);
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    [[nodiscard]] explicit operator bool() const noexcept { return view_ != nullptr; }
    [[nodiscard]] const std::uint8_t* data() const noexcept { return static_cast<const std::uint8_t*>(view_); }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }

private:
    void close() noexcept;
    UniqueHandle file_;
    UniqueHandle mapping_;
    const void* view_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace platform
