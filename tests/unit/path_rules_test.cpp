// The runtime's folders derived from its JVM library, and which class path
// entries count as relative.
#include "vmoptions/path_rules.h"

#include <gtest/gtest.h>

namespace {

struct RuntimeFoldersCase {
    const wchar_t* library;
    const wchar_t* home;
    const wchar_t* bin;
    const wchar_t* lib;
};

class RuntimeFolders : public testing::TestWithParam<RuntimeFoldersCase> {};

TEST_P(RuntimeFolders, AreCutFromTheLibraryPath) {
    EXPECT_EQ(javaHomeOf(GetParam().library), GetParam().home);
    EXPECT_EQ(runtimeBinFolderOf(GetParam().library), GetParam().bin);
    EXPECT_EQ(runtimeLibFolderOf(GetParam().library), GetParam().lib);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, RuntimeFolders,
    testing::Values(
        RuntimeFoldersCase{L"C:\\Java\\jre\\bin\\server\\jvm.dll", L"C:\\Java\\jre", L"C:\\Java\\jre\\bin",
                           L"C:\\Java\\jre\\lib"},
        RuntimeFoldersCase{L"\\\\srv\\java\\bin\\client\\jvm.dll", L"\\\\srv\\java", L"\\\\srv\\java\\bin",
                           L"\\\\srv\\java\\lib"},
        // A runtime at a drive's root: its home is the bare drive.
        RuntimeFoldersCase{L"D:\\bin\\server\\jvm.dll", L"D:", L"D:\\bin", L"D:\\lib"},
        // Passes that find no backslash change nothing.
        RuntimeFoldersCase{L"server\\jvm.dll", L"server", L"server", L"lib"},
        RuntimeFoldersCase{L"", L"", L"", L"lib"}));

TEST(BackslashCuts, KeepTheTextAheadOfOrThroughTheLastBackslash) {
    EXPECT_EQ(cutBeforeLastBackslash(L"C:\\App\\run.exe"), L"C:\\App");
    EXPECT_EQ(cutBeforeLastBackslash(L"run.exe"), L"run.exe");
    EXPECT_EQ(throughLastBackslash(L"C:\\App\\run.exe"), L"C:\\App\\");
    EXPECT_EQ(throughLastBackslash(L"lib\\*.jar"), L"lib\\");
    EXPECT_EQ(throughLastBackslash(L"app.jar"), L"");
}

struct EntryCase {
    const wchar_t* entry;
    bool relative;
};

class ClassPathEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(ClassPathEntries, AreRelativeUnlessADriveOrNetworkPathBeginsThem) {
    EXPECT_EQ(isRelativeClassPathEntry(GetParam().entry), GetParam().relative) << GetParam().entry;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ClassPathEntries,
    testing::Values(EntryCase{L"lib\\*.jar", true}, EntryCase{L"\\lib\\*.jar", true}, EntryCase{L"app.jar", true},
                    EntryCase{L"", true}, EntryCase{L"a", true}, EntryCase{L"\\", true}, EntryCase{L"?", true},
                    // Quotes have no meaning: a quoted absolute path is relative.
                    EntryCase{L"\"C:\\lib\\a.jar\"", true},
                    EntryCase{L"C:\\lib\\a.jar", false}, EntryCase{L"D:\\ext\\*.jar", false},
                    EntryCase{L"C:", false}, EntryCase{L"c:a.jar", false},
                    EntryCase{L"\\\\server\\share\\*.jar", false}, EntryCase{L"\\\\", false}));

} // namespace
