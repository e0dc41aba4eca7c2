// The real launcher executable and its settings file: copied into a
// temporary application folder, started through the test driver, its
// message boxes read and answered.
#include "e2e/launched_application.h"
#include "support/driver/process_driver.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace std::chrono_literals;

namespace {

const std::wstring kMessage210 = L"Main class was not specified in INI file.";

struct Outcome {
    std::optional<std::uint32_t> exitCode;  // nullopt: still running after the time-out
    std::vector<testdriver::MessageBoxContent> boxes;
    std::vector<std::wstring> otherWindows;  // class names of anything else shown
    int missingRuntimeDialogs = 0;           // "JRE Not Found", cancelled
};

// Runs the executable to its end, answering every message box with OK,
// cancelling the missing-runtime dialog and noting every other window it
// shows. Given a file name, the message box is photographed into it first.
Outcome runAnsweringBoxes(const std::wstring& executable, const std::wstring& appData,
                          const std::wstring& boxScreenshot = {}) {
    testdriver::LaunchOptions options;
    options.executable = executable;
    options.environment[L"APPDATA"] = appData;
    auto process = testdriver::Process::start(options);
    Outcome outcome;
    std::set<HWND> seen;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (HWND window : testdriver::topLevelWindows(process.id())) {
            if (!seen.insert(window).second) continue;
            if (testdriver::windowClass(window) == L"#32770" && GetDlgItem(window, 202 /* Browse */)) {
                ++outcome.missingRuntimeDialogs;
                testdriver::pressButton(window, IDCANCEL);
            } else if (testdriver::windowClass(window) == L"#32770") {
                outcome.boxes.push_back(testdriver::readMessageBox(window));
                if (!boxScreenshot.empty()) {
                    EXPECT_TRUE(testdriver::saveScreenshot(window, boxScreenshot));
                }
                testdriver::pressButton(window, IDOK);
            } else {
                outcome.otherWindows.push_back(testdriver::windowClass(window));
            }
        }
        if (auto code = process.wait(20ms)) {
            outcome.exitCode = code;
            break;
        }
    }
    return outcome;
}

class LauncherSettings : public testing::Test {
protected:
    // Places the built launcher in an application folder under a name of our
    // choosing.
    std::wstring install(const std::wstring& folderPath, const std::wstring& name) {
        const std::wstring executable = folderPath + L"\\" + name;
        testsupport::copyFile(testsupport::builtLauncher(), executable);
        return executable;
    }
    Outcome run(const std::wstring& executable, const std::wstring& boxScreenshot = {}) {
        return runAnsweringBoxes(executable, appData.path(), boxScreenshot);
    }

    static void expectOnlyMessage210(const Outcome& outcome) {
        ASSERT_EQ(outcome.boxes.size(), 1u) << "one message box";
        const auto& box = outcome.boxes.front();
        EXPECT_EQ(box.text, kMessage210);
        EXPECT_EQ(box.caption, L"Error") << "the platform's default caption";
        EXPECT_EQ(box.owner, nullptr) << "no splash window exists yet";
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
        EXPECT_TRUE(outcome.otherWindows.empty());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0) << "no runtime is searched";
        EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu) << "after OK the launcher goes on and ends with -1";
    }

    // The proof that the settings file was read: its main class spared the
    // launcher message 210.
    static void expectNoMessage210(const Outcome& outcome) {
        const bool shown = std::any_of(outcome.boxes.begin(), outcome.boxes.end(),
                                       [](const auto& box) { return box.text == kMessage210; });
        EXPECT_FALSE(shown) << "message 210: the main class of the settings file was not found";
    }
    // What follows: no runtime is found, so the missing-runtime dialog
    // shows; cancelled, the launch ends with -1.
    static void expectMissingRuntimeDialogThenMinusOne(const Outcome& outcome) {
        EXPECT_TRUE(outcome.boxes.empty());
        EXPECT_TRUE(outcome.otherWindows.empty());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 1);
        EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    }

    testsupport::TempFolder folder{L"app"};
    testsupport::TempFolder appData{L"appdata"};
};

TEST_F(LauncherSettings, NoSettingsFileShowsMessage210AndEndsWithMinusOne) {
    expectOnlyMessage210(
        run(install(folder.path(), L"app.exe"), e2e::screenshotFolder() + L"\\launcher-message-box-210.bmp"));
}

TEST_F(LauncherSettings, EmptyMainClassShowsMessage210AndEndsWithMinusOne) {
    testsupport::writeFile(folder / L"app.ini",
                           "[Java Runtime Environment]\r\nMain Class=\r\nJRE Path=C:\\jre\r\n"
                           "[Application]\r\nFailure Check=Yes\r\n");
    expectOnlyMessage210(run(install(folder.path(), L"app.exe")));
}

TEST_F(LauncherSettings, MainClassInUtf16FileIsFound_NoMessage210) {
    testsupport::writeUtf16File(folder / L"app.ini", L"[Java Runtime Environment]\r\nMain Class=com.acme.\u00C4pp\r\n");
    const Outcome outcome = run(install(folder.path(), L"app.exe"));
    expectNoMessage210(outcome);
    expectMissingRuntimeDialogThenMinusOne(outcome);
}

TEST_F(LauncherSettings, NameWithoutAnyDotFormsNoSettingsFileAndShowsNothing) {
    ASSERT_EQ(folder.path().find(L'.'), std::wstring::npos) << "the temporary folder's path holds a \".\"";
    testsupport::writeFile(folder / L"app.ini", "[Java Runtime Environment]\r\nMain Class=a.B\r\n");
    const Outcome outcome = run(install(folder.path(), L"app"));
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_TRUE(outcome.otherWindows.empty());
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
}

// Wine starts no program whose full path has MAX_PATH (260) characters or
// more, so the end-to-end case stops at the longest path it starts from,
// 259 characters; the launcher's own path beyond MAX_PATH is shown under
// tests/win (executable_path_test).
class LongestStartablePath : public LauncherSettings {
protected:
    void SetUp() override {
        const std::wstring name = L"app.exe";
        longFolder = folder.path();
        while (longFolder.size() + 1 + name.size() < 259) {
            const std::size_t room = 259 - (longFolder.size() + 1 + name.size());
            longFolder += L"\\" + std::wstring(room > 51 ? 50 : room - 1, L'x');
        }
        testsupport::makeFolders(longFolder);
        ASSERT_TRUE(testsupport::fileExists(longFolder));
        executable = install(longFolder, name);
        ASSERT_EQ(executable.size(), 259u);
    }
    std::wstring longFolder;
    std::wstring executable;
};

TEST_F(LongestStartablePath, WithoutSettingsFileShowsMessage210) { expectOnlyMessage210(run(executable)); }

TEST_F(LongestStartablePath, ReadsItsOwnSettingsFile_MainClassFoundSoNoMessage210) {
    testsupport::writeFile(longFolder + L"\\app.ini", "[Java Runtime Environment]\r\nMain Class=com.acme.Start\r\n");
    const Outcome outcome = run(executable);
    expectNoMessage210(outcome);
    expectMissingRuntimeDialogThenMinusOne(outcome);
}

} // namespace
