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
using vmoptionstest::searchNames;

// Runs single class path entries through the launcher and compares the text that comes back with
// what a real directory search finds. SetUp fills two trees: app, beside the test executable, is
// reached by relative entries, and outside by absolute ones. Each test passes an entry to expand
// and builds the expected text from a folder prefix and the names searchNames gives for the same
// pattern. Match order is therefore taken from the search and not fixed here.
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

    // The text is taken by value and returned after the launcher has appended to it, so calls do
    // not build on each other unless a test passes an earlier result back in.
    std::wstring expand(const std::wstring& entry, std::wstring classPath = {}) {
        launcher.expandClassPathEntry(entry, classPath);
        return classPath;
    }

    FolderBesideLauncher app{L"classpath"};
    TempFolder outside{L"classpath-ext"};
    Launcher launcher;
};

TEST_F(ClassPathExpansion, RelativeWildcardSearchesBesideTheLauncherWithOrWithoutLeadingBackslash) {
    const auto jars = searchNames(app / L"lib\\*.jar");
    // The folder classes.jar counts because matches are not filtered by kind; notes.txt fails the
    // pattern.
    ASSERT_EQ(jars.size(), 4u);  // a, b, long-name and the folder classes.jar
    const std::wstring expected = classPathOf(app.resolved(L"lib\\"), jars);
    EXPECT_EQ(expand(app.entry(L"lib\\*.jar")), expected);
    // One leading backslash makes no difference: the entry is still looked up beside the launcher,
    // not at the root of the drive.
    EXPECT_EQ(expand(L"\\" + app.entry(L"lib\\*.jar")), expected);
    EXPECT_EQ(expected.find(L"notes.txt"), std::wstring::npos);
}

TEST_F(ClassPathExpansion, RelativeFileIsTakenOnlyWhenItExistsAndAsTheFileSystemSpellsIt) {
    EXPECT_EQ(expand(app.entry(L"app.jar")), app.resolved(L"app.jar;"));
    // The name comes from the directory search, so APP.JAR in the entry comes back as app.jar.
    EXPECT_EQ(expand(app.entry(L"APP.JAR")), app.resolved(L"app.jar;"));
    EXPECT_EQ(expand(app.entry(L"missing.jar")), L"");
    // A folder named without a wildcard is accepted as well.
    EXPECT_EQ(expand(app.entry(L"lib")), app.resolved(L"lib;"));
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
    const std::wstring result = expand(app.entry(L"lib\\*"));
    EXPECT_EQ(result, classPathOf(app.resolved(L"lib\\"), all));
    EXPECT_NE(result.find(app.resolved(L"lib\\.;")), std::wstring::npos);
    EXPECT_NE(result.find(app.resolved(L"lib\\..;")), std::wstring::npos);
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
    EXPECT_EQ(expand(app.entry(L"lib\\?.jar")), classPathOf(app.resolved(L"lib\\"),
                                                           searchNames(app / L"lib\\?.jar")));
    // Pins the matches to a.jar and b.jar, so the comparison above cannot pass with two empty
    // lists; long-name.jar has too many characters before the dot.
    EXPECT_EQ(searchNames(app / L"lib\\?.jar").size(), 2u);
    EXPECT_EQ(expand(outside / L"ext\\?.jar"),
              classPathOf(outside.path() + L"\\ext\\", searchNames(outside / L"ext\\?.jar")));
}

TEST_F(ClassPathExpansion, EmptyEntriesAndNonMatchingOnesAddNothing) {
    EXPECT_EQ(expand(L""), L"");
    EXPECT_EQ(expand(L"\\"), L"");
    EXPECT_EQ(expand(app.entry(L"lib\\*.war")), L"");
    EXPECT_EQ(expand(app.entry(L"nowhere\\*.jar")), L"");
    EXPECT_EQ(expand(outside / L"nowhere\\*.jar"), L"");
    // Wildcards act in the last component only.
    EXPECT_EQ(expand(app.entry(L"*\\a.jar")), L"");
    EXPECT_EQ(expand(app.name() + L"-*\\lib\\a.jar"), L"");
}

TEST_F(ClassPathExpansion, NamesAreAppendedBehindTheTextAndRepeatedForEachEntry) {
    std::wstring text = expand(app.entry(L"app.jar"), L"C:\\first.jar;");
    // Only app.jar matches, since the other jars lie one level down in lib. It is appended a
    // second time: names already in the text are not looked for.
    text = expand(app.entry(L"*.jar"), text);
    EXPECT_EQ(text, L"C:\\first.jar;" + app.resolved(L"app.jar;") + app.resolved(L"app.jar;"));
}

} // namespace
