/*
 * Carries out the file and folder operations with POSIX calls, after host::toNativePath has turned
 * each path into a UTF-8 one with slashes. Where a function records a failure, it passes errno
 * through windowsErrorOf and stores the result with setLastError, so callers can test Windows
 * codes on this platform too. Open descriptors and mappings are wrapped in HandleObject types,
 * which lets UniqueHandle own them as opaque pointers and release them by deleting the object.
 */
#include "platform/files.h"
#include "platform/host_handle.h"
#include "platform/host_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace platform {

namespace {
constexpr ErrorCode kFileNotFound = 2;
constexpr ErrorCode kPathNotFound = 3;
constexpr ErrorCode kAlreadyExists = 183;

// ENOENT becomes kPathNotFound here; probePath chooses kFileNotFound for it before asking. An
// errno without a case of its own gives 31, so callers cannot tell those failures apart.
ErrorCode windowsErrorOf(int error) {
    switch (error) {
    case ENOENT: return kPathNotFound;
    case EEXIST: return kAlreadyExists;
    case EACCES: return 5;
    default: return error == 0 ? 0 : 31;
    }
}
} // namespace

std::optional<std::wstring> moduleFilePath() {
    std::vector<char> buffer(PATH_MAX);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0) {
        setLastError(windowsErrorOf(errno));
        return std::nullopt;
    }
    // readlink writes no terminator, so the string must be built from the returned length.
    return host::fromUtf8(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// stat follows symbolic links, so a link and its target have the same identity, as do two hard
// links to one file. Folders have one too.
std::optional<FileIdentity> fileIdentity(const std::wstring& path) {
    struct stat info {};
    if (stat(host::toNativePath(path).c_str(), &info) != 0) {
        setLastError(windowsErrorOf(errno));
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint32_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileFacts> fileFacts(const std::wstring& path) {
    struct stat info {};
    if (stat(host::toNativePath(path).c_str(), &info) != 0) {
        setLastError(windowsErrorOf(errno));
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(info.st_size);
    // Counted in ticks of 100 nanoseconds: 2 seconds and 500 nanoseconds give 20000000 + 5 =
    // 20000005.
    facts.lastWriteTime = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 10000000u +
                          static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100u;
    facts.identity = {static_cast<std::uint32_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    facts.folder = S_ISDIR(info.st_mode);
    return facts;
}

std::wstring runtimeFilePath(const std::wstring& path) { return host::fromUtf8(host::toNativePath(path)); }

PathProbe probePath(const std::wstring& path) {
    struct stat info {};
    // stat also succeeds for folders, but a symbolic link whose target is gone counts as not
    // found.
    if (stat(host::toNativePath(path).c_str(), &info) == 0) return {true, 0};
    return {false, errno == ENOENT ? kFileNotFound : windowsErrorOf(errno)};
}

bool pathExists(const std::wstring& path) { return probePath(path).found; }

bool fileExists(const std::wstring& path) {
    struct stat info {};
    return stat(host::toNativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Splits the pattern at its last slash, then tests each entry of that folder against the rest:
// "lib\*.jar" lists "lib/" for "*.jar". Without a slash the current folder is searched. The result
// is false when nothing matched as well as when the folder cannot be opened, just as
// FindFirstFileW fails without a match.
bool forEachDirectoryMatch(const std::wstring& pattern,
                           const std::function<void(const std::wstring& name)>& visit) {
    const std::string native = host::toNativePath(pattern);
    const auto slash = native.rfind('/');
    // The slash stays in the folder part, so that a pattern directly under the root opens "/" and
    // not an empty name.
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        // Case is ignored, as in a Windows search. Folders are passed to visit too, so a caller
        // that wants only files must sort them out.
        if (fnmatch(namePattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0) {
            any = true;
            visit(host::fromUtf8(entry->d_name));
        }
    }
    closedir(dir);
    return any;
}

// The host's file systems have no short names.
std::optional<std::wstring> shortPathName(const std::wstring&) { return std::nullopt; }

bool setCurrentDirectory(const std::wstring& path) { return chdir(host::toNativePath(path).c_str()) == 0; }

bool createDirectory(const std::wstring& path) {
    // The process's umask takes its bits away from this mode.
    if (mkdir(host::toNativePath(path).c_str(), 0777) == 0) return true;
    setLastError(windowsErrorOf(errno));
    return false;
}

bool removeDirectory(const std::wstring& path) {
    if (rmdir(host::toNativePath(path).c_str()) == 0) return true;
    setLastError(windowsErrorOf(errno));
    return false;
}

// A file's mode does not keep it from being removed here.
void makeWritable(const std::wstring&) {}

// link() fails when the target exists, as MoveFileExW without
// MOVEFILE_REPLACE_EXISTING does; the source goes once the target holds it.
bool renameIfAbsent(const std::wstring& from, const std::wstring& to) {
    const std::string source = host::toNativePath(from);
    // Both names must lie on one file system; otherwise link() fails and the source stays where it
    // was.
    if (link(source.c_str(), host::toNativePath(to).c_str()) != 0) {
        setLastError(windowsErrorOf(errno));
        return false;
    }
    (void)unlink(source.c_str());
    return true;
}

bool writeWholeFile(const std::wstring& path, std::string_view bytes) {
    const int fd = ::open(host::toNativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setLastError(windowsErrorOf(errno));
        return false;
    }
    const bool whole = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close comes first in the condition so that the descriptor is released even after a short
    // write; an error it reports also makes the result false.
    return ::close(fd) == 0 && whole;
}

namespace {
// Owns a descriptor: deleting the object, which UniqueHandle does through closeNativeHandle,
// closes it.
struct HostFile final : host::HandleObject {
    explicit HostFile(int fd) : fd(fd) {}
    ~HostFile() override { close(fd); }
    int fd;
};
// Owns a mapped range; munmap needs the length again, so it is kept beside the address.
struct HostMapping final : host::HandleObject {
    HostMapping(void* address, std::size_t length) : address(address), length(length) {}
    ~HostMapping() override { munmap(address, length); }
    void* address;
    std::size_t length;
};
} // namespace

AppendFile AppendFile::open(const std::wstring& path) {
    AppendFile file;
    // O_APPEND moves to the end of the file as part of each write, so appends from several
    // processes do not overwrite each other. The leading :: is needed because the member named
    // open hides the system call.
    const int fd = ::open(host::toNativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) file.file_.reset(new HostFile(fd));
    return file;
}

bool AppendFile::append(std::string_view bytes) const {
    if (!file_) return false;
    // The opaque pointer is read back as a HandleObject, the type closeNativeHandle deletes
    // through, and then narrowed. This relies on open storing nothing but a HostFile in file_.
    const int fd = static_cast<const HostFile*>(static_cast<host::HandleObject*>(file_.get()))->fd;
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

MappedFile MappedFile::openReadOnly(const std::wstring& path) {
    MappedFile mapped;
    const int fd = open(host::toNativePath(path).c_str(), O_RDONLY);
    if (fd < 0) return mapped;
    mapped.file_.reset(new HostFile(fd));
    struct stat info {};
    // mmap refuses a length of zero, so an empty file comes back without a view and tests false,
    // like one that could not be opened.
    if (fstat(fd, &info) != 0 || info.st_size == 0) return mapped;
    void* address = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) return mapped;
    mapped.mapping_.reset(new HostMapping(address, static_cast<std::size_t>(info.st_size)));
    // A borrowed pointer: mapping_ owns the range, and view_ must not outlive it.
    mapped.view_ = address;
    mapped.size_ = static_cast<std::size_t>(info.st_size);
    return mapped;
}

// Clears the view before its owner goes; resetting mapping_ is what unmaps the memory. A second
// call finds everything empty and does nothing.
void MappedFile::close() noexcept {
    view_ = nullptr;
    size_ = 0;
    mapping_.reset();
    file_.reset();
}

} // namespace platform
