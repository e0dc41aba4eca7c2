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
        // A home written with forward slashes, as a registry value may hold it.
        RuntimeFoldersCase{L"C:/Java/jre/bin\\server\\jvm.dll", L"C:/Java/jre", L"C:/Java/jre/bin", L"C:/Java/jre/lib"},
        // Passes that find no backslash change nothing.
        RuntimeFoldersCase{L"server\\jvm.dll", L"server", L"server", L"lib"},
        RuntimeFoldersCase{L"", L"", L"", L"lib"}));

// Either slash separates, as Windows takes them; the spelling is kept.
TEST(SeparatorCuts, KeepTheTextAheadOfOrThroughTheLastSlashOfEitherKind) {
    const struct {
        const wchar_t* path;
        const wchar_t* before;
        const wchar_t* through;
    } cases[] = {
        {L"C:\\App\\run.exe", L"C:\\App", L"C:\\App\\"},
        {L"lib\\*.jar", L"lib", L"lib\\"},
        {L"lib/*.jar", L"lib", L"lib/"},
        {L"lib/ext\\*.jar", L"lib/ext", L"lib/ext\\"},
        {L"lib\\ext/*.jar", L"lib\\ext", L"lib\\ext/"},
        {L"C:/App/run.exe", L"C:/App", L"C:/App/"},
        {L"run.exe", L"run.exe", L""},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutBeforeLastSeparator(c.path), c.before) << c.path;
        EXPECT_EQ(throughLastSeparator(c.path), c.through) << c.path;
    }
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
                    EntryCase{L"\\\\server\\share\\*.jar", false}, EntryCase{L"\\\\", false},
                    // Forward slashes as Windows reads them.
                    EntryCase{L"lib/*.jar", true}, EntryCase{L"/lib/*.jar", true}, EntryCase{L"C:/lib/a.jar", false},
                    EntryCase{L"//server/share/*.jar", false}, EntryCase{L"\\/server\\x.jar", false}));

} // namespace
