#pragma once
// Temporary folders and files for Windows-side tests.

#include <string>

namespace testsupport {

// A new, empty folder under the Wine prefix's temporary folder; removed with
// everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& hint = L"test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path without a trailing backslash.
    [[nodiscard]] const std::wstring& path() const { return path_; }
    // path() + "\" + relative.
    [[nodiscard]] std::wstring operator/(const std::wstring& relative) const;

private:
    std::wstring path_;
};

void removeTree(const std::wstring& path);
// Creates the folder and every missing parent.
void makeFolders(const std::wstring& path);
// Writes bytes as given; parent folders are created.
void writeFile(const std::wstring& path, const std::string& bytes);
// UTF-16 LE with a byte-order mark.
void writeUtf16File(const std::wstring& path, const std::wstring& text);
[[nodiscard]] std::string readFile(const std::wstring& path);
[[nodiscard]] bool fileExists(const std::wstring& path);
void copyFile(const std::wstring& from, const std::wstring& to);

// The folder that holds the running test executable, where the build puts
// every executable and library.
[[nodiscard]] std::wstring binaryFolder();
// A file of the build's binary folder.
[[nodiscard]] std::wstring builtFile(const std::wstring& name);
// The launcher of this build: launcher.exe, or launcher32.exe in the 32-bit
// build (the tests are built for the launcher's architecture).
[[nodiscard]] std::wstring builtLauncher();
// Its console form: launcher-console.exe, or launcher32-console.exe.
[[nodiscard]] std::wstring builtConsoleLauncher();
// The binary folder of the 32-bit build, whose launcher32.exe and test
// runtime the 64-bit build's paired-route tests use: THIRTY_TWO_BIT_BUILD
// names it. Throws when it is not set or holds no launcher32.exe.
[[nodiscard]] std::wstring thirtyTwoBitBuildFolder();

[[nodiscard]] std::string utf8(const std::wstring& text);
[[nodiscard]] std::wstring wide(const std::string& utf8Text);

} // namespace testsupport
