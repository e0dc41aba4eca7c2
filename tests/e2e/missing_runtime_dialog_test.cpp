// The "JRE Not Found" dialog of the real launcher, driven from outside: its
// message, OK that follows the latest folder picked with Browse (through the
// shell's own folder picker), where OK saves "JRE Path", and Cancel, Escape
// and the close box. No runtime is registered in the prefix, so the dialog
// is what every launch here comes to.
//
// The launch after OK: the runtimes here hold no real JVM library, so a
// launch that goes on shows that the chosen library cannot be loaded and
// ends with -1; a 32-bit runtime with "Pair Product" starts the paired
// executable instead and ends with 0.
#include "discovery/jvm_library.h"
#include "fixtures/discovery_fixtures.h"
#include "fixtures/folder_picker_driver.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using fixtures::JvmFile;
using fixtures::TestApplication;

// Control identifiers of the dialog. They have to match the launcher's own, since the tests find
// the controls by these numbers.
constexpr int kFolderEdit = 201;
constexpr int kBrowse = 202;
constexpr int kMessage = 203;
constexpr int kIcon = 204;
constexpr int kLink = 205;
constexpr int kHint = 206;
// The exit code -1, as the unsigned 32-bit number in which a process's exit code is read.
constexpr std::uint32_t kFailed = 0xFFFFFFFF;

// Shared steps for the tests that drive the dialog. googletest builds a new fixture for each test,
// so each has its own application. A test writes the settings first, then launches, waits for the
// dialog and acts on it.
class MissingRuntimeDialog : public testing::Test {
protected:
    testdriver::Process launch(std::map<std::wstring, std::optional<std::wstring>> environment = {},
                               std::optional<std::wstring> workingDirectory = std::nullopt) {
        testdriver::LaunchOptions options;
        options.executable = app.executable;
        // The current directory matters to a "Pair Product" without a path, so a test can set one
        // other than the application's folder.
        options.workingDirectory = workingDirectory ? *workingDirectory : app.folder.path();
        options.environment = std::move(environment);
        return testdriver::Process::start(options);
    }
    HWND waitForDialog(const testdriver::Process& process) {
        return testdriver::waitForWindow(process, 20s, [](HWND window) {
            // Message boxes have the same window class as the dialog; the Browse button tells them
            // apart.
            return testdriver::windowClass(window) == L"#32770" && GetDlgItem(window, kBrowse) != nullptr;
        });
    }
    // Browse, pick the folder in the shell's picker, and wait until the
    // dialog shows it.
    void browseTo(const testdriver::Process& process, HWND dialog, const std::wstring& folder) {
        // A failed ASSERT here leaves this helper, not the test, which goes on to its own checks.
        ASSERT_TRUE(testdriver::pressButton(dialog, kBrowse));
        HWND picker = fixtures::waitForFolderPicker(process, dialog, 20s);
        ASSERT_NE(picker, nullptr) << "no folder picker";
        EXPECT_TRUE(showsText(picker, L"Browse for JRE folder")) << "message 214 is the picker's title";
        ASSERT_TRUE(fixtures::pickFolder(process, picker, folder)) << "the picker did not select the folder";
        // Waits up to 10 seconds (400 times 25 ms) for both: the picker gone and the folder shown.
        // The text alone would not do when the same folder is picked again, as it would match at
        // once.
        for (int i = 0; i < 400 && (IsWindow(picker) || text(dialog, kFolderEdit) != folder); ++i)
            std::this_thread::sleep_for(25ms);
        ASSERT_EQ(text(dialog, kFolderEdit), folder);
    }
    static bool showsText(HWND window, const std::wstring& wanted) {
        // Looks at the direct children alone and wants the whole text to match.
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (testdriver::windowText(child) == wanted) return true;
        return false;
    }
    static std::wstring text(HWND dialog, int control) { return testdriver::windowText(GetDlgItem(dialog, control)); }
    static bool okEnabled(HWND dialog) { return testdriver::isEnabled(GetDlgItem(dialog, IDOK)); }
    std::wstring runtime(const std::wstring& name, JvmFile file = JvmFile::AnyBytes,
                         std::vector<std::wstring> kinds = {L"server"}) {
        // With the default arguments the home gets a server library of arbitrary bytes: enough for
        // the dialog to accept the folder, yet not loadable, so the launch ends soon after OK.
        fixtures::makeRuntimeHome(app.folder / name, {std::move(kinds), true, file});
        return app.folder / name;
    }
    // OK, and the dialog gone.
    static void confirm(HWND dialog) {
        testdriver::pressButton(dialog, IDOK);
        // The button press does not promise that the dialog has closed on return, so up to 10
        // seconds are allowed for it.
        for (int i = 0; i < 400 && IsWindow(dialog); ++i) std::this_thread::sleep_for(25ms);
        EXPECT_FALSE(IsWindow(dialog)) << "OK did not end the dialog";
    }
    // The launch went on with this library: loading it failed, and it said so once.
    static void expectLaunchWentOnWith(const testdriver::Process& process, const std::wstring& library) {
        // Waits for the process to end and collects the messages on the way. Call it after the
        // dialog was confirmed, or for a launch that should show no dialog, as a missing-runtime
        // dialog met here counts as a failure.
        const auto outcome = fixtures::awaitEnd(process);
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        ASSERT_EQ(outcome.messages.size(), 1u);
        // rfind with position 0 can match at the start alone, so this asks whether the message
        // begins with the expected text. What follows, such as the system's error, is left open.
        EXPECT_EQ(outcome.messages.front().rfind(fixtures::loadFailureMessageStart(library), 0), 0u)
            << testsupport::utf8(outcome.messages.front());
        EXPECT_EQ(outcome.exitCode, kFailed);
    }
    // The dialog of the launch: the runtime chosen and confirmed, and the
    // launch gone on with it.
    void chooseAndConfirm(const testdriver::Process& process, const std::wstring& home) {
        // The home must hold a server library, because the path expected below is the one under
        // bin\server.
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        browseTo(process, dialog, home);
        confirm(dialog);
        expectLaunchWentOnWith(process, home + L"\\bin\\server\\jvm.dll");
    }
    bool nothingSaved() const {
        // Covers both places for "JRE Path": the per-user folder must not exist at all, and the
        // application's settings file, which does exist, must not have the entry.
        return !testsupport::fileExists(app.perUserProductFolder()) && !fixtures::savedJrePath(app.settingsFile);
    }

    TestApplication app;
};

TEST_F(MissingRuntimeDialog, ServerTypeAsksForAServerJvmWithTheRequirement) {
    // The type "server" becomes "a server JVM" in the message and the minimum becomes "(minimum
    // version 1.8)". The maximum "any" sets no limit and leaves no trace in the text.
    app.writeSettings({{L"Java Runtime Environment", L"JVM Type", L"server"},
                       {L"Java Runtime Environment", L"Minimum Version", L"1.8"},
                       {L"Java Runtime Environment", L"Maximum Version", L"any"}});
    auto process = launch();
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testdriver::windowText(dialog), L"JRE Not Found");
    // Compared as a whole, so the two spaces after "Please" are part of what is expected.
    EXPECT_EQ(text(dialog, kMessage),
              L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server "
              L"JVM (minimum version 1.8) from:");
    EXPECT_EQ(text(dialog, kLink), L"https://adoptium.net/");
    EXPECT_EQ(text(dialog, kFolderEdit), L"");
    // No folder has been picked yet, so there is nothing OK could confirm.
    EXPECT_FALSE(okEnabled(dialog));
    EXPECT_TRUE(testdriver::isEnabled(GetDlgItem(dialog, kBrowse)));
    EXPECT_EQ(testdriver::windowOwner(dialog), nullptr) << "nothing was active to own it";
    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), kFailed);
}

TEST_F(MissingRuntimeDialog, OtherTypesAskForAJreOfTheLatestVersion) {
    // "favor_server" is a preference, not a demand, so the message asks for a plain JRE. Without
    // version settings it says "(latest version)".
    app.writeSettings({{L"Java Runtime Environment", L"JVM Type", L"favor_server"}});
    auto process = launch();
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, kMessage),
              L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (latest version) "
              L"from:");
    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), kFailed);
}

TEST_F(MissingRuntimeDialog, OkFollowsTheLatestFolderPicked) {
    // The library lies in jre\bin\client below the JDK, so the JDK folder itself fails the
    // dialog's check while its jre folder passes.
    const auto jdk = app.folder / L"jdk1.6.0_45";
    fixtures::makeRuntimeHome(jdk + L"\\jre", {{L"client"}, true});
    testsupport::writeFile(jdk + L"\\bin\\javac.exe", "");
    const auto empty = app.folder / L"empty";
    testsupport::makeFolders(empty);
    app.writeSettings({});
    auto process = launch();
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);

    // The picks go from a folder without a library to one with it and back to one without. OK thus
    // has to switch in both directions, and a state left from the folder before would show.
    browseTo(process, dialog, jdk);
    EXPECT_FALSE(okEnabled(dialog)) << "an old JDK keeps its library in jre\\";
    browseTo(process, dialog, jdk + L"\\jre");
    EXPECT_TRUE(okEnabled(dialog));
    browseTo(process, dialog, empty);
    EXPECT_FALSE(okEnabled(dialog)) << "the latest folder has no library";

    // A cancelled picker changes nothing.
    ASSERT_TRUE(testdriver::pressButton(dialog, kBrowse));
    HWND picker = fixtures::waitForFolderPicker(process, dialog, 20s);
    ASSERT_NE(picker, nullptr);
    testdriver::pressButton(picker, IDCANCEL);
    for (int i = 0; i < 200 && IsWindow(picker); ++i) std::this_thread::sleep_for(25ms);
    EXPECT_EQ(text(dialog, kFolderEdit), empty);
    EXPECT_FALSE(okEnabled(dialog));

    // OK sent to the disabled button does not confirm the empty choice.
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Nothing signals that a posted message was ignored, so a fixed pause gives a dialog that
    // wrongly accepts it time to close.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(IsWindow(dialog));
    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), kFailed);
    EXPECT_TRUE(nothingSaved());
}

TEST_F(MissingRuntimeDialog, OkSavesTheFolderPerUserAndTheNextStartFindsIt) {
    const auto home = runtime(L"Java\\jre");
    const auto library = home + L"\\bin\\server\\jvm.dll";
    // The paired executable is given by its full path; its per-user settings file is looked up
    // below under the bare name "app32".
    app.writeSettings({{L"Application", L"Pair Product", app.folder / L"app32.exe"}});
    {
        // The first launch runs to its end within this block, so the saved files are complete when
        // they are read and the second start cannot overlap it.
        auto process = launch();
        HWND dialog = waitForDialog(process);
        ASSERT_NE(dialog, nullptr);
        browseTo(process, dialog, home);
        ASSERT_TRUE(okEnabled(dialog));
        confirm(dialog);
        expectLaunchWentOnWith(process, library);
    }
    // The edit box showed the folder as picked; the saved one ends with "\".
    EXPECT_EQ(fixtures::savedJrePath(app.perUserSettingsFile()), home + L"\\");
    EXPECT_EQ(fixtures::savedJrePath(app.perUserSettingsFile(L"app32")), home + L"\\") << "the paired executable's";
    EXPECT_EQ(fixtures::savedJrePath(app.settingsFile), std::nullopt) << "not the shared settings file";

    // The next start takes the remembered folder: no dialog.
    expectLaunchWentOnWith(launch(), library);
}

TEST_F(MissingRuntimeDialog, ServiceSavesBesideTheExecutableAndThePairedOne) {
    const auto home = runtime(L"runtime");
    // The application type decides where OK saves: a service writes to the settings files beside
    // the executables, and the per-user folder is not created.
    app.writeSettings({{L"Application", L"Application Type", L"service"},
                       {L"Application", L"Pair Product", L"app32.exe"}});
    chooseAndConfirm(launch(), home);
    EXPECT_EQ(fixtures::savedJrePath(app.settingsFile), home + L"\\");
    // "app32.exe" is started from the current directory, the application's folder here.
    EXPECT_EQ(fixtures::savedJrePath(app.folder / L"app32.ini"), home + L"\\");
    EXPECT_FALSE(testsupport::fileExists(app.perUserProductFolder()));
}

// A "Pair Product" without an extension has no settings file of its own,
// also when it is started from a folder whose path has a "." elsewhere.
TEST_F(MissingRuntimeDialog, ServiceWithAPairedExecutableWithoutExtensionSavesOnlyItsOwnFile) {
    const auto home = runtime(L"runtime");
    testsupport::TempFolder current{L"john.doe"};
    // Cutting "C:\t\john.doe\app32" at its last dot and adding ".ini" would give "C:\t\john.ini",
    // a file outside the folder. That is the path worked out here.
    const std::wstring stray = current.path().substr(0, current.path().rfind(L'.')) + L".ini";
    // A file already lying there would make the check at the end fail for the wrong reason.
    ASSERT_FALSE(testsupport::fileExists(stray));
    app.writeSettings({{L"Application", L"Application Type", L"service"},
                       {L"Application", L"Pair Product", L"app32"}});
    chooseAndConfirm(launch({}, current.path()), home);
    EXPECT_EQ(fixtures::savedJrePath(app.settingsFile), home + L"\\");
    // The result is kept before the file is deleted. The stray file lies outside the temporary
    // folder, and if left behind it could spoil a later run.
    const bool strayWritten = testsupport::fileExists(stray);
    if (strayWritten) DeleteFileW(stray.c_str());
    EXPECT_FALSE(strayWritten) << "written beside the folder with the dot: " << testsupport::utf8(stray);
}

TEST_F(MissingRuntimeDialog, ThirtyTwoBitRuntimeChosenRunsThePairedExecutable) {
    // A launcher of the same bitness loads the runtime in its own process and has no need of the
    // paired executable.
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher runs a 32-bit runtime itself";
    const auto home = runtime(L"jre-x86", JvmFile::I386, {L"client"});
    const auto paired = app.folder / L"app32.exe";
    // The paired executable is a helper that leaves a file at the path in RECORDING_CHILD_OUTPUT.
    // The variable is given to the launcher, from which the helper has to inherit it.
    testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), paired);
    const auto recorded = app.folder / L"paired-command-line.txt";
    app.writeSettings({{L"Application", L"Pair Product", paired}});
    auto process = launch({{L"RECORDING_CHILD_OUTPUT", recorded}});
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);
    browseTo(process, dialog, home);
    confirm(dialog);
    EXPECT_EQ(process.wait(20s), 0u) << "the paired executable was started, not waited for";
    // The launcher may end before the helper has written its file, hence up to 5 more seconds.
    for (int i = 0; i < 200 && !testsupport::fileExists(recorded); ++i) std::this_thread::sleep_for(25ms);
    EXPECT_TRUE(testsupport::fileExists(recorded)) << "the paired executable did not run";
    EXPECT_EQ(fixtures::savedJrePath(app.perUserSettingsFile()), home + L"\\");
    EXPECT_EQ(fixtures::savedJrePath(app.perUserSettingsFile(L"app32")), home + L"\\");
}

// The ways to leave the dialog without OK; the test below runs once for each.
enum class Dismissal { CancelButton, EscapeKey, CloseBox };

// Joins the fixture's helpers with a googletest parameter, so that one test body serves all the
// ways of dismissal.
class DismissedDialog : public MissingRuntimeDialog, public testing::WithParamInterface<Dismissal> {};

TEST_P(DismissedDialog, EndsWithMinusOneAndSavesNothing) {
    const auto home = runtime(L"runtime");
    app.writeSettings({{L"Application", L"Pair Product", app.folder / L"app32.exe"}});
    auto process = launch();
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);
    // With a valid folder picked and OK enabled there is something that could be saved. Without
    // this step the checks for nothing saved would prove little.
    browseTo(process, dialog, home);  // a good folder, then not confirmed
    ASSERT_TRUE(okEnabled(dialog));
    switch (GetParam()) {
    case Dismissal::CancelButton: testdriver::pressButton(dialog, IDCANCEL); break;
    // The key goes to a control inside the dialog, as it would from a user; the dialog manager
    // turns Escape into IDCANCEL.
    case Dismissal::EscapeKey: testdriver::pressKey(GetDlgItem(dialog, kBrowse), VK_ESCAPE); break;
    case Dismissal::CloseBox: testdriver::closeWindow(dialog); break;
    }
    EXPECT_EQ(process.wait(20s), kFailed);
    EXPECT_TRUE(nothingSaved());
    // nothingSaved does not look at the paired executable's settings file, so it is checked here.
    EXPECT_FALSE(testsupport::fileExists(app.folder / L"app32.ini"));
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissedDialog,
                         testing::Values(Dismissal::CancelButton, Dismissal::EscapeKey, Dismissal::CloseBox),
                         [](const testing::TestParamInfo<Dismissal>& info) {
                             // The result becomes the end of the test's name, where googletest
                             // allows letters, digits and underscores but no spaces.
                             switch (info.param) {
                             case Dismissal::CancelButton: return std::string("CancelButton");
                             case Dismissal::EscapeKey: return std::string("EscapeKey");
                             case Dismissal::CloseBox: return std::string("CloseBox");
                             }
                             return std::string("unknown");
                         });

// ---- the picture ----

struct Placement {
    // Used in failure messages, to say which control is out of place.
    const char* name;
    // A test on the window instead of an identifier, because the group box and the path label are
    // recognised by style, class or a shared identifier.
    std::function<bool(HWND)> isControl;
    // In dialog units, measured from the top left corner of the dialog's client area.
    int x, y, width, height;
};

std::function<bool(HWND)> withId(int id) {
    // The identifier is captured by value, since the function is stored in the layout table and
    // called long after withId has returned.
    return [id](HWND control) { return GetDlgCtrlID(control) == id; };
}
std::function<bool(HWND)> groupBox() {
    return [](HWND control) {
        // The low style bits mean a button type only for the class "Button". In another class the
        // same bits mean something else, so the class is checked too.
        return (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
               testdriver::windowClass(control) == L"Button";
    };
}
std::function<bool(HWND)> pathLabel() {
    return [](HWND control) {
        // Labels that are never addressed share the identifier -1. The cast keeps the low 16 bits,
        // so it matches whether the system returns -1 or 65535.
        return static_cast<WORD>(GetDlgCtrlID(control)) == 0xFFFF && testdriver::windowClass(control) == L"Static";
    };
}

// The template's layout in dialog units.
const std::vector<Placement> kLayout{
    {"OK", withId(IDOK), 107, 122, 50, 14},
    {"Cancel", withId(IDCANCEL), 161, 122, 50, 14},
    {"group box", groupBox(), 8, 11, 203, 103},
    {"icon", withId(kIcon), 16, 24, 20, 20},
    {"message", withId(kMessage), 42, 24, 149, 24},
    {"link", withId(kLink), 44, 55, 75, 8},
    {"hint", withId(kHint), 12, 73, 195, 8},
    {"path label", pathLabel(), 12, 92, 45, 8},
    {"folder", withId(kFolderEdit), 60, 89, 94, 14},
    {"Browse", withId(kBrowse), 157, 89, 50, 14},
};

// Takes the first child that passes the test and gives its place in the dialog's client
// coordinates. If none passes, the failure is recorded and an empty rectangle returned, so the
// comparisons that follow fail as well.
RECT childRect(HWND dialog, const std::function<bool(HWND)>& isControl) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!isControl(child)) continue;
        RECT rect = testdriver::windowRect(child);
        // A RECT is two points in memory, hence the count of 2; a null source window means screen
        // coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    ADD_FAILURE() << "control not found";
    return {};
}

// The dialog's base units, found from the OK button, and every control
// placed where the template puts it, rounded as the dialog manager rounds.
void expectTemplateLayout(HWND dialog) {
    // A dialog unit is a quarter of the horizontal base unit and an eighth of the vertical one.
    // With a base of 6 by 13 pixels, OK at 107, 122 and 50 by 14 units large lands at 161, 198 and
    // is 75 by 23 pixels large.
    const RECT ok = testdriver::controlRect(dialog, IDOK);
    int baseX = 0;
    int baseY = 0;
    // One more pixel of base width moves the left edge by 26.75 pixels, so no two bases fit the
    // same position. The width must agree too, which rejects a button of the wrong size.
    for (int x = 4; x < 40 && !baseX; ++x)
        if (MulDiv(107, x, 4) == ok.left && MulDiv(50, x, 4) == ok.right - ok.left) baseX = x;
    for (int y = 8; y < 60 && !baseY; ++y)
        if (MulDiv(122, y, 8) == ok.top && MulDiv(14, y, 8) == ok.bottom - ok.top) baseY = y;
    // With a base still at 0, no tried value fits the OK button, and comparing the other controls
    // would only add noise.
    ASSERT_NE(baseX, 0);
    ASSERT_NE(baseY, 0);
    for (const auto& place : kLayout) {
        const RECT r = childRect(dialog, place.isControl);
        EXPECT_EQ(r.left, MulDiv(place.x, baseX, 4)) << place.name;
        EXPECT_EQ(r.top, MulDiv(place.y, baseY, 8)) << place.name;
        // The icon's position has been checked by now; its size alone is skipped.
        if (place.isControl(GetDlgItem(dialog, kIcon))) continue;  // an icon control takes the icon's size
        EXPECT_EQ(r.right - r.left, MulDiv(place.width, baseX, 4)) << place.name;
        EXPECT_EQ(r.bottom - r.top, MulDiv(place.height, baseY, 8)) << place.name;
    }
    // A client rectangle starts at 0, 0, so right and bottom are the width and height: 329 by 236
    // pixels for a base of 6 by 13.
    const RECT client = testdriver::clientRect(dialog);
    EXPECT_EQ(client.right, MulDiv(219, baseX, 4));
    EXPECT_EQ(client.bottom, MulDiv(145, baseY, 8));
}

// The texts expected in one language; the tag also goes into the screenshot's name. The pointers
// refer to string literals, so copies of the struct may be passed around freely.
struct LanguageCase {
    const wchar_t* tag;
    const wchar_t* caption;
    const wchar_t* cancel;
};

// The language this run was started in: MISSING_RUNTIME_DIALOG_LANGUAGE,
// set with the locale by the test run in German; English otherwise.
LanguageCase languageOfThisRun() {
    wchar_t tag[16];
    const DWORD length = GetEnvironmentVariableW(L"MISSING_RUNTIME_DIALOG_LANGUAGE", tag, 16);
    // The call returns 0 when the variable is not set, and the size it needs, at least 17 here,
    // when the value does not fit. Both cases fall through to English.
    if (length > 0 && length < 16 && std::wstring(tag, length) == L"de-DE")
        return {L"de-DE", L"JRE nicht gefunden", L"Abbrechen"};
    return {L"en-US", L"JRE Not Found", L"Cancel"};
}

TEST_F(MissingRuntimeDialog, PictureInTheLanguageOfTheSystemPlacesEveryControlWhereTheTemplateSays) {
    const LanguageCase language = languageOfThisRun();
    app.writeSettings({});
    auto process = launch();
    HWND dialog = waitForDialog(process);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testdriver::windowText(dialog), language.caption);
    EXPECT_EQ(text(dialog, IDCANCEL), language.cancel);
    expectTemplateLayout(dialog);

    const auto folder = testsupport::binaryFolder() + L"\\..\\screenshots";
    testsupport::makeFolders(folder);
    // The language tag in the name keeps the German run from overwriting the English picture.
    EXPECT_TRUE(testdriver::saveScreenshot(dialog, folder + L"\\missing-runtime-" + language.tag + L".bmp"));

    // The link in blue with its underline, the error icon drawn.
    const auto shot = testdriver::captureWindow(dialog);
    // The picture covers the whole window with its frame, while control rectangles count from the
    // client area. With the window's left edge at 100 and the client area's at 103, client column
    // 10 is column 13 of the picture.
    const RECT window = testdriver::windowRect(dialog);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const auto pixelsIn = [&](int id, const std::function<bool(std::uint32_t)>& test) {
        const RECT r = testdriver::controlRect(dialog, id);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (test(shot.at(origin.x - window.left + x, origin.y - window.top + y))) ++count;
        return count;
    };
    // Pixels are compared as 0xRRGGBB and must be pure blue; those blended with the background at
    // the edges of letters do not count.
    EXPECT_GT(pixelsIn(kLink, [](std::uint32_t p) { return p == 0x0000FF; }), 60) << "the link is not blue";
    // Strong red with little green: 0xE01010 counts, while white, 0xFFFFFF, fails on its green
    // part.
    EXPECT_GT(pixelsIn(kIcon, [](std::uint32_t p) { return (p >> 16) > 0xB0 && ((p >> 8) & 0xFF) < 0x60; }), 50)
        << "no red of the error icon";

    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), kFailed);
}

// The shell, which the link and the picker need, is loaded only when one of
// them is used. Where it cannot be loaded (Wine told to disable it for this
// program) the user is told so, and the dialog goes on without it.
TEST(MissingRuntimeDialogLibraries, AShellThatCannotBeLoadedIsToldAndTheDialogGoesOn) {
    // This test does not use the fixture, because it needs an executable name of its own: the
    // registry key below applies to the program of that name, and other tests' launches must not
    // be affected.
    TestApplication app{L"unloadable", L"no-shell-app"};
    app.writeSettings({});
    fixtures::RegistryKeys overrides;
    // Has to be in place before the process starts, as the setting is looked up when that process
    // loads the library.
    ASSERT_TRUE(overrides.add(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\no-shell-app.exe\\DllOverrides", 0,
                              {{L"shell32", L""}}));
    testdriver::LaunchOptions options;
    options.executable = app.executable;
    options.workingDirectory = app.folder.path();
    auto process = testdriver::Process::start(options);
    // The Browse button marks the dialog; nextBox uses the same test the other way round to pass
    // over it.
    const auto isDialog = [](HWND window) { return GetDlgItem(window, kBrowse) != nullptr; };
    HWND dialog = testdriver::waitForWindow(process, 20s, isDialog);
    ASSERT_NE(dialog, nullptr);

    // The one message box of the process that is not the dialog: its text,
    // answered with OK.
    const auto nextBox = [&]() -> std::wstring {
        HWND box = testdriver::waitForWindow(process, 20s, [&](HWND window) {
            return testdriver::windowClass(window) == L"#32770" && !isDialog(window);
        });
        // This text does not begin like the expected message, so a missing box fails in
        // expectShellFailure with a readable reason.
        if (!box) return L"(no message box)";
        const auto content = testdriver::readMessageBox(box);
        // The dialog has to own the box, which keeps the user from working in the dialog until the
        // box is answered.
        EXPECT_EQ(content.owner, dialog);
        testdriver::pressButton(box, IDOK);
        // The box must be gone before the next call, which could otherwise find it again and take
        // it for a new one.
        for (int i = 0; i < 200 && IsWindow(box); ++i) std::this_thread::sleep_for(25ms);
        return content.text;
    };
    const auto expectShellFailure = [](const std::wstring& text) {
        // The error number is left open, but it must be positive and followed by exactly the
        // expected ending. In "(errno = 126).\n" wcstol reads 126 and leaves end at ").\n".
        const std::wstring start = L"Windows exception: shell32.dll (errno = ";
        ASSERT_EQ(text.rfind(start, 0), 0u) << testsupport::utf8(text);
        wchar_t* end = nullptr;
        EXPECT_GT(std::wcstol(text.c_str() + start.size(), &end, 10), 0) << testsupport::utf8(text);
        EXPECT_EQ(std::wstring(end), L").\n") << testsupport::utf8(text);
    };

    // Enter on the link.
    PostMessageW(GetDlgItem(dialog, kLink), WM_KEYDOWN, VK_RETURN, 1);
    expectShellFailure(nextBox());
    // Browse: no picker, and nothing changes.
    ASSERT_TRUE(testdriver::pressButton(dialog, kBrowse));
    // A second message shows that the first failure neither ended the dialog nor silenced the next
    // attempt.
    expectShellFailure(nextBox());
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(testdriver::windowText(GetDlgItem(dialog, kFolderEdit)), L"");
    EXPECT_FALSE(testdriver::isEnabled(GetDlgItem(dialog, IDOK)));

    // Cancel still works after both failures and ends the launch with the usual code.
    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), kFailed);
}

} // namespace
