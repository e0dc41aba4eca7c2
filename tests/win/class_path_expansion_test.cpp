// Relative and wildcard class path entries resolved with a real directory
// search: beside the launcher (the test executable's folder) and in
// absolute folders.
#include "core/launcher.h"
#include "win/launcher_folder.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TempFolder;
using testsupport::writeFile;
using vmoptionstest::classPathOf;
using vmoptionstest::FolderBesideLauncher;
using vmoptionstest::launcherFolder;
using vmoptionstest::searchNames;

class ClassPathExpansion : public testing::Test {
protected:
    void SetUp() override {
        writeFile(app / L"lib\\a.jar", "");
        writeFile(app / L"lib\\b.jar", "");
        writeFile(app / L"lib\\long-name.jar", "");
        writeFile(app / L"lib\\notes.txt", "");
        testsupport::makeFolders(app / L"lib\\classes.jar");  // a folder whose name matches
        writeFile(app / L"app.jar", "");
        writeFile(outside / L"ext\\x.jar", "");
        writeFile(outside / L"ext\\y.jar", "");
        writeFile(outside / L"ext\\z.zip", "");
    }

    std::wstring expand(const std::wstring& entry, std::wstring classPath = {}) {
        launcher.expandClassPathEntry(entry, classPath);
        return classPath;
    }

    // The entry as a relative class path entry names it: "<folder>\<rest>".
    std::wstring relative(const std::wstring& rest) const { return app.name() + L"\\" + rest; }

    FolderBesideLauncher app{L"classpath"};
    TempFolder outside{L"classpath-ext"};
    Launcher launcher;
};

TEST_F(ClassPathExpansion, RelativeWildcardSearchesBesideTheLauncherWithOrWithoutLeadingBackslash) {
    const auto jars = searchNames(app / L"lib\\*.jar");
    ASSERT_EQ(jars.size(), 4u);  // a, b, long-name and the folder classes.jar
    const std::wstring expected = classPathOf(launcherFolder() + relative(L"lib\\"), jars);
    EXPECT_EQ(expand(relative(L"lib\\*.jar")), expected);
    EXPECT_EQ(expand(L"\\" + relative(L"lib\\*.jar")), expected);
    EXPECT_EQ(expected.find(L"notes.txt"), std::wstring::npos);
}

TEST_F(ClassPathExpansion, RelativeFileIsTakenOnlyWhenItExistsAndAsTheFileSystemSpellsIt) {
    EXPECT_EQ(expand(relative(L"app.jar")), launcherFolder() + relative(L"app.jar;"));
    EXPECT_EQ(expand(relative(L"APP.JAR")), launcherFolder() + relative(L"app.jar;"));
    EXPECT_EQ(expand(relative(L"missing.jar")), L"");
    EXPECT_EQ(expand(relative(L"lib")), launcherFolder() + app.name() + L"\\lib;");
}

TEST_F(ClassPathExpansion, AbsolutePatternGetsItsOwnFolderAsPrefix) {
    const std::wstring entry = outside / L"ext\\*.jar";
    const auto jars = searchNames(entry);
    ASSERT_EQ(jars.size(), 2u);
    EXPECT_EQ(expand(entry), classPathOf(outside.path() + L"\\ext\\", jars));
}

TEST_F(ClassPathExpansion, BareStarTakesEveryMatchDotAndDotDotIncluded) {
    const auto all = searchNames(app / L"lib\\*");
    ASSERT_EQ(all.size(), 7u);  // ".", "..", four files and the folder
    const std::wstring result = expand(relative(L"lib\\*"));
    EXPECT_EQ(result, classPathOf(launcherFolder() + relative(L"lib\\"), all));
    EXPECT_NE(result.find(relative(L"lib\\.;")), std::wstring::npos);
    EXPECT_NE(result.find(relative(L"lib\\..;")), std::wstring::npos);
}

TEST_F(ClassPathExpansion, EntryBegunByTwoBackslashesIsSearchedAsWritten) {
    // A network-style entry: searched as it stands, each match prefixed by
    // the entry's own folder. "\\?\" reaches a local folder by that form.
    const std::wstring entry = L"\\\\?\\" + outside.path() + L"\\ext\\*.jar";
    const auto jars = searchNames(entry);
    ASSERT_EQ(jars.size(), 2u);
    EXPECT_EQ(expand(entry), classPathOf(L"\\\\?\\" + outside.path() + L"\\ext\\", jars));
}

TEST_F(ClassPathExpansion, UnreachableNetworkShareAddsNothing) {
    EXPECT_EQ(expand(L"\\\\no-such-server.invalid\\share\\*.jar"), L"");
}

TEST_F(ClassPathExpansion, QuestionMarkMatchesOneCharacterInRelativeAndAbsoluteEntries) {
    EXPECT_EQ(expand(relative(L"lib\\?.jar")), classPathOf(launcherFolder() + relative(L"lib\\"),
                                                           searchNames(app / L"lib\\?.jar")));
    EXPECT_EQ(searchNames(app / L"lib\\?.jar").size(), 2u);
    EXPECT_EQ(expand(outside / L"ext\\?.jar"),
              classPathOf(outside.path() + L"\\ext\\", searchNames(outside / L"ext\\?.jar")));
}

TEST_F(ClassPathExpansion, EmptyEntriesAndNonMatchingOnesAddNothing) {
    EXPECT_EQ(expand(L""), L"");
    EXPECT_EQ(expand(L"\\"), L"");
    EXPECT_EQ(expand(relative(L"lib\\*.war")), L"");
    EXPECT_EQ(expand(relative(L"nowhere\\*.jar")), L"");
    EXPECT_EQ(expand(outside / L"nowhere\\*.jar"), L"");
    // Wildcards act in the last component only.
    EXPECT_EQ(expand(relative(L"*\\a.jar")), L"");
    EXPECT_EQ(expand(app.name() + L"-*\\lib\\a.jar"), L"");
}

TEST_F(ClassPathExpansion, NamesAreAppendedBehindTheTextAndRepeatedForEachEntry) {
    std::wstring text = expand(relative(L"app.jar"), L"C:\\first.jar;");
    text = expand(relative(L"*.jar"), text);
    EXPECT_EQ(text, L"C:\\first.jar;" + launcherFolder() + relative(L"app.jar;") + launcherFolder() +
                        relative(L"app.jar;"));
}

} // namespace
