// The two ways the launcher asks whether a name exists: a directory search
// that also finds folders, and an attribute query for files alone.
#include "platform/files.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace {

TEST(FileProbe, OnlyAFileCountsAsAFileWhileTheSearchFindsFoldersToo) {
    testsupport::TempFolder folder(L"file-probe");
    testsupport::writeFile(folder / L"vcruntime140.dll", "MZ");
    testsupport::makeFolders(folder / L"msvcp140.dll");
    const struct {
        const wchar_t* name;
        bool isFile;
        bool found;
    } cases[] = {
        {L"vcruntime140.dll", true, true},
        {L"VCRUNTIME140.DLL", true, true},  // names compare without regard to case
        {L"msvcp140.dll", false, true},     // a folder of that name
        {L"msvcr100.dll", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::utf8(c.name));
        EXPECT_EQ(platform::fileExists(folder / c.name), c.isFile);
        EXPECT_EQ(platform::pathExists(folder / c.name), c.found);
    }
}

} // namespace
