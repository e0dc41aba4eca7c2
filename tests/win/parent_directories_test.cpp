// The folders on the way to an output file, made on the real file system.
#include "vmoptions/output_redirection.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using testsupport::TempFolder;

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A failed query returns INVALID_FILE_ATTRIBUTES, which has every bit set, so without the
    // first check a missing path would pass the directory test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True for a file as well as a folder. A query that fails for whatever reason counts as absent.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(CreateParentDirectories, MissingFoldersAreCreatedDownToTheFile) {
    TempFolder folder(L"logs");
    EXPECT_EQ(createParentDirectories(folder / L"Logs\\2024\\out.log"), 0u);
    EXPECT_TRUE(isFolder(folder / L"Logs"));
    EXPECT_TRUE(isFolder(folder / L"Logs\\2024"));
    EXPECT_FALSE(exists(folder / L"Logs\\2024\\out.log")) << "the file's own name is never created";
}

TEST(CreateParentDirectories, ExistingFoldersAreFine) {
    TempFolder folder(L"logs");
    testsupport::makeFolders(folder / L"Logs");
    EXPECT_EQ(createParentDirectories(folder / L"Logs\\2024\\out.log"), 0u);
    EXPECT_TRUE(isFolder(folder / L"Logs\\2024"));
    // With both folders now in place, a repeated call must still give 0 rather than report that
    // they already exist.
    EXPECT_EQ(createParentDirectories(folder / L"Logs\\2024\\out.log"), 0u);
}

TEST(CreateParentDirectories, LongPathPrefixIsKeptWithTheRoot) {
    TempFolder folder(L"logs");
    // The prefix turns C:\x into \\?\C:\x. It has to stay joined to the drive, since its own
    // backslashes would otherwise be read as folder separators.
    EXPECT_EQ(createParentDirectories(L"\\\\?\\" + (folder / L"deep\\er\\out.log")), 0u);
    EXPECT_TRUE(isFolder(folder / L"deep\\er"));
}

TEST(CreateParentDirectories, RelativeNameCreatesNothingSinceItsFirstFolderIsTheRoot) {
    TempFolder folder(L"logs");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));
    // In logs\out.log the first folder is taken as the root, so nothing is left to create and the
    // result is 0. In logs\a\out.log the folder a is still to be made, and that fails because logs
    // does not exist.
    const auto single = createParentDirectories(L"logs\\out.log");
    const auto nested = createParentDirectories(L"logs\\a\\out.log");
    // The current directory belongs to the whole process, and Windows does not delete a folder
    // that is current. It is put back before the checks, so that later tests and the temporary
    // folder's removal are not affected.
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(single, 0u);
    EXPECT_EQ(nested, static_cast<platform::ErrorCode>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(exists(folder / L"logs"));
}

TEST(CreateParentDirectories, FolderMadeJustBeforeAFailureIsRemovedAgain) {
    TempFolder folder(L"logs");
    // "<" cannot stand in a folder name.
    const auto error = createParentDirectories(folder / L"fresh\\bad<name\\out.log");
    EXPECT_NE(error, 0u);
    // The folder fresh is valid and comes before the bad name, so its absence afterwards shows the
    // cleanup of what the call itself had made.
    EXPECT_FALSE(exists(folder / L"fresh"));
}

TEST(CreateParentDirectories, ExistingFileNeedsNothing) {
    TempFolder folder(L"logs");
    testsupport::writeFile(folder / L"out.log", "kept");
    EXPECT_EQ(createParentDirectories(folder / L"out.log"), 0u);
    EXPECT_EQ(testsupport::readFile(folder / L"out.log"), "kept");
}

} // namespace

// Wine maps \\server\share to the folder dosdevices\unc\server\share of its
// prefix, where the server and share levels are plain folders; on Windows a
// share of one's own would be needed.
TEST(CreateParentDirectories, NetworkNameGoesOnPastTheServerAndShareLevels) {
    const auto prefix = testsupport::wide(getenv("WINEPREFIX") ? getenv("WINEPREFIX") : "");
    if (prefix.empty()) GTEST_SKIP() << "needs Wine's UNC folders (WINEPREFIX)";
    std::wstring uncRoot = L"Z:" + prefix + L"/dosdevices/unc";
    for (auto& c : uncRoot)
        if (c == L'/') c = L'\\';
    // The process id keeps test processes running at the same time from sharing a server folder.
    const std::wstring server = L"vmhost-test-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring serverFolder = uncRoot + L"\\" + server;
    // Server and share exist beforehand, which leaves only logs and 2024 for the call to create.
    testsupport::makeFolders(serverFolder + L"\\share");

    const auto error = createParentDirectories(L"\\\\" + server + L"\\share\\logs\\2024\\out.log");
    // The outcome is stored first because the tree is removed before the checks run.
    const bool created = isFolder(serverFolder + L"\\share\\logs\\2024");
    testsupport::removeTree(serverFolder);
    RemoveDirectoryW(uncRoot.c_str());  // only when nothing else is in it
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(created);
}
