/*
 * Gives tests temporary folders, whole-file reading and writing, the paths of built executables
 * and UTF-8 conversion. A TempFolder creates its directory when constructed and deletes the tree
 * when destroyed, so whatever uses its files should be finished by then. Writing and copying
 * create missing parent folders first. Paths are split at backslashes only, so callers must not
 * pass forward slashes where a parent is to be found.
 */
#include "support/test_files.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {
std::wstring tempRoot() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring root(buffer, length);
    // GetTempPathW ends its result with a backslash; it is removed because callers add their own.
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    return root;
}
} // namespace

// The name is made of the hint, the process id and a running number, such as test-1234-1. If a
// folder of that name is left over from an earlier process with the same id, the next number is
// tried; any other error throws instead of looping for ever.
TempFolder::TempFolder(const std::wstring& hint) {
    static unsigned counter = 0;
    for (;;) {
        path_ = tempRoot() + L"\\" + hint + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(path_.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary folder");
    }
}

TempFolder::~TempFolder() { removeTree(path_); }

std::wstring TempFolder::operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

// Empties the folder depth first, since RemoveDirectoryW removes only empty folders. Failures are
// not reported, and a path that does not exist is simply left at that.
void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            // In a do-while loop, continue goes on to the condition, so the next entry is still
            // fetched.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                removeTree(child);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &data));
        // The search handle is closed before the folder is removed, because an open one keeps the
        // folder in use.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

void makeFolders(const std::wstring& path) {
    // Tries the folder itself first and climbs only when that fails. For C:\a\b with C:\a missing,
    // the first attempt fails, the call for C:\a creates the parent, and the last line creates b.
    if (path.empty() || CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return;
    const auto slash = path.find_last_of(L'\\');
    // A backslash at an index below 3 belongs to the drive root, as in C:\a, where no parent is
    // left to create.
    if (slash == std::wstring::npos || slash < 3) return;
    makeFolders(path.substr(0, slash));
    CreateDirectoryW(path.c_str(), nullptr);
}

void writeFile(const std::wstring& path, const std::string& bytes) {
    const auto slash = path.find_last_of(L'\\');
    if (slash != std::wstring::npos) makeFolders(path.substr(0, slash));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + utf8(path));
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void writeUtf16File(const std::wstring& path, const std::wstring& text) {
    // Bytes FF FE are the byte-order mark; the characters follow in memory order, without a
    // terminator.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    writeFile(path, bytes);
}

std::string readFile(const std::wstring& path) {
    // Full sharing lets a file be read while another process still has it open for writing, such
    // as a log. A file that cannot be opened gives the same empty result as an empty one.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// True for folders as well as files.
bool fileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void copyFile(const std::wstring& from, const std::wstring& to) {
    const auto slash = to.find_last_of(L'\\');
    if (slash != std::wstring::npos) makeFolders(to.substr(0, slash));
    // FALSE lets the copy replace an existing target.
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) throw std::runtime_error("cannot copy " + utf8(from));
}

std::wstring binaryFolder() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    std::wstring path(buffer.data(), length);
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring builtFile(const std::wstring& name) { return binaryFolder() + L"\\" + name; }

std::wstring builtLauncher() { return builtFile(sizeof(void*) == 8 ? L"launcher.exe" : L"launcher32.exe"); }

std::wstring builtConsoleLauncher() {
    return builtFile(sizeof(void*) == 8 ? L"launcher-console.exe" : L"launcher32-console.exe");
}

std::wstring thirtyTwoBitBuildFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"THIRTY_TWO_BIT_BUILD", buffer, MAX_PATH + 1);
    // A length of 0 means unset or empty. One above MAX_PATH is the size that would have been
    // needed, in which case the buffer does not hold the value.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("THIRTY_TWO_BIT_BUILD is not set: run the tests through ctest");
    std::wstring folder(buffer, length);
    // The variable may use forward slashes, while the path functions here split only at
    // backslashes.
    for (auto& c : folder)
        if (c == L'/') c = L'\\';
    if (!fileExists(folder + L"\\launcher32.exe"))
        throw std::runtime_error("no launcher32.exe in " + utf8(folder) + ": the 32-bit build is missing");
    return folder;
}

std::string utf8(const std::wstring& text) {
    // The conversion call fails for a length of 0, so empty text returns early. With explicit
    // lengths no terminator is counted, and null characters inside the text are kept.
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& utf8Text) {
    if (utf8Text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), static_cast<int>(utf8Text.size()), out.data(), size);
    return out;
}

} // namespace testsupport
