// Where the settings files are: the file beside the executable and the
// per-user file under APPDATA.
#include "config/settings_file.h"
#include "config/settings_paths.h"
#include "platform/environment.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace {

// Checks how the path of a settings file is derived from the path of the executable. The first
// form swaps everything after the last dot of the whole path for ini, so it needs no other input.
// The per-user form joins APPDATA, the filtered product name, the product code and the base name,
// and makes the folders only when its last argument is true. The per-user tests change the
// environment of the whole process, so they share a fixture that notes APPDATA before each test
// and puts it back afterwards.
TEST(SettingsFilePath, IsTheExecutablePathUpToItsLastDotThenIni) {
    struct Case {
        const wchar_t* executable;
        // Empty when the path holds no dot at all, because then there is nothing to cut at.
        std::optional<std::wstring> expected;
    };
    const Case cases[] = {
        {L"C:\\Apps\\Viewer\\viewer.exe", L"C:\\Apps\\Viewer\\viewer.ini"},
        {L"C:\\Apps\\viewer2.exe", L"C:\\Apps\\viewer2.ini"},
        {L"C:\\Apps\\viewer.tar.exe", L"C:\\Apps\\viewer.tar.ini"},
        // Without an extension, a "." in a folder name counts.
        {L"C:\\Apps\\my.app\\viewer", L"C:\\Apps\\my.ini"},
        {L"C:\\Apps\\viewer", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsFilePathFor(c.executable), c.expected) << c.executable;
}

TEST(FileNameHasDot, OnlyTheLastComponentCounts) {
    EXPECT_TRUE(fileNameHasDot(L"C:\\Users\\john.doe\\viewer32.exe"));
    EXPECT_TRUE(fileNameHasDot(L"viewer32.exe"));
    // A dot with nothing after it still counts, and a forward slash ends a folder name as a
    // backslash does.
    EXPECT_TRUE(fileNameHasDot(L"C:/Apps/viewer."));
    EXPECT_FALSE(fileNameHasDot(L"C:\\Users\\john.doe\\viewer32"));
    // Both dots belong to the folder component before the backslash, so the file name itself has
    // none.
    EXPECT_FALSE(fileNameHasDot(L"..\\viewer32"));
    EXPECT_FALSE(fileNameHasDot(L"C:/my.apps/viewer32"));
    EXPECT_FALSE(fileNameHasDot(L"viewer32"));
    EXPECT_FALSE(fileNameHasDot(L""));
}

// Each test sets APPDATA as it needs and gets the process's value back.
class PerUserSettingsFilePath : public testing::Test {
protected:
    void TearDown() override {
        if (saved) (void)platform::setEnvironmentVariable(L"APPDATA", *saved);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the test that called it.
    void setAppData(const std::wstring& value) { ASSERT_TRUE(platform::setEnvironmentVariable(L"APPDATA", value)); }
    // Read while the fixture is constructed, which is before any test body runs, so it holds the
    // value from before setAppData.
    std::optional<std::wstring> saved = platform::environmentVariable(L"APPDATA");
};

TEST_F(PerUserSettingsFilePath, IsFormedFromAppDataProductFolderCodeAndBaseName) {
    setAppData(L"C:\\Users\\u1\\AppData\\Roaming");
    struct Case {
        const wchar_t* executable;
        const wchar_t* productName;
        const wchar_t* productCode;
        const wchar_t* expected;
    };
    // In the first row the colon and question mark drop out of "Photo: Viewer?", which leaves the
    // folder "Photo Viewer". An empty executable path gives an empty result, not a bare folder.
    const Case cases[] = {
        {L"C:\\Apps\\Viewer\\viewer.exe", L"Photo: Viewer?", L"{1234}",
         L"C:\\Users\\u1\\AppData\\Roaming\\Photo Viewer\\{1234}\\viewer.ini"},
        {L"C:\\Apps\\Viewer\\viewer2.exe", L"Photo: Viewer?", L"{1234}",
         L"C:\\Users\\u1\\AppData\\Roaming\\Photo Viewer\\{1234}\\viewer2.ini"},
        // A product name made only of removed characters leaves an empty folder name.
        {L"C:\\Apps\\viewer.exe", L"\\?\"|><:/*", L"{1234}", L"C:\\Users\\u1\\AppData\\Roaming\\\\{1234}\\viewer.ini"},
        {L"C:\\Apps\\viewer.exe", L"A\\b?c\"d|e>f<g:h/i*j", L"c", L"C:\\Users\\u1\\AppData\\Roaming\\Abcdefghij\\c\\viewer.ini"},
        {L"C:\\Apps\\viewer.exe", L"K\u00F6ln \u65E5\u672C.", L"X", L"C:\\Users\\u1\\AppData\\Roaming\\K\u00F6ln \u65E5\u672C.\\X\\viewer.ini"},
        // The base name drops the last extension of the file name only.
        {L"C:\\Apps\\my.app\\viewer", L"P", L"C", L"C:\\Users\\u1\\AppData\\Roaming\\P\\C\\viewer.ini"},
        {L"C:\\Apps\\viewer.tar.exe", L"P", L"C", L"C:\\Users\\u1\\AppData\\Roaming\\P\\C\\viewer.tar.ini"},
        {L"viewer.exe", L"P", L"C", L"C:\\Users\\u1\\AppData\\Roaming\\P\\C\\viewer.ini"},
        // A "Pair Product" written with forward slashes has the same base name.
        {L"C:/Apps/Viewer/viewer32.exe", L"P", L"C", L"C:\\Users\\u1\\AppData\\Roaming\\P\\C\\viewer32.ini"},
        {L"C:\\Apps/my.app/viewer32", L"P", L"C", L"C:\\Users\\u1\\AppData\\Roaming\\P\\C\\viewer32.ini"},
        {L"C:\\Apps\\viewer.exe", L"", L"", L"C:\\Users\\u1\\AppData\\Roaming\\\\\\viewer.ini"},
        {L"", L"P", L"C", L""},
    };
    // Passing false keeps the made-up folders of the table off the disk.
    for (const Case& c : cases)
        EXPECT_EQ(perUserSettingsFilePath(c.executable, c.productName, c.productCode, false), c.expected)
            << c.executable << " / " << c.productName;
}

TEST_F(PerUserSettingsFilePath, WithoutAppDataStartsAtTheSeparator) {
#ifdef _WIN32
    // A null value removes the variable, which is a different state from setting it to empty text.
    ASSERT_NE(SetEnvironmentVariableW(L"APPDATA", nullptr), 0);
#else
    unsetenv("APPDATA");
#endif
    // The missing variable contributes no text, so the result begins with the backslash that would
    // have followed it.
    EXPECT_EQ(perUserSettingsFilePath(L"C:\\Apps\\viewer.exe", L"Photo: Viewer?", L"{1234}", false),
              L"\\Photo Viewer\\{1234}\\viewer.ini");
}

TEST_F(PerUserSettingsFilePath, FoldersAreCreatedOnlyWhenAsked) {
    portable::TemporaryFolder appData{L"appdata"};
    setAppData(appData.path());
    const std::wstring expected = appData / L"Photo Viewer\\{1234}\\viewer.ini";

    EXPECT_EQ(perUserSettingsFilePath(L"C:\\Apps\\viewer.exe", L"Photo: Viewer?", L"{1234}", false), expected);
    EXPECT_FALSE(portable::exists(appData / L"Photo Viewer"));

    for (int time = 0; time < 2; ++time)  // folders that exist already are fine
        EXPECT_EQ(perUserSettingsFilePath(L"C:\\Apps\\viewer.exe", L"Photo: Viewer?", L"{1234}", true), expected);
    EXPECT_TRUE(portable::exists(appData / L"Photo Viewer\\{1234}"));
    EXPECT_FALSE(portable::exists(expected)) << "only the folders are made";

    // Has to come after the check that the file is absent, since writing creates it. It also shows
    // that the folders made above are enough for the returned path to be usable.
    ProfileSettingsFile perUser(expected);
    EXPECT_TRUE(perUser.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\jre"));
    EXPECT_EQ(perUser.readValue(L"Java Runtime Environment", L"JRE Path"), L"C:\\jre");
}

} // namespace
