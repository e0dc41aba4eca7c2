// The runtime search of the real launcher: a runtime shipped beside the
// executable or in its jre64 folder, a 32-bit runtime of the registry run by
// the paired executable, and Dbghelp.dll taken from the system folder only.
//
// While the VM hosting is not built, loading the JVM library fails without a
// message: a launch that found a runtime ends with -1 and shows no window,
// where one that found none shows the missing-runtime dialog.
#include "fixtures/discovery_fixtures.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using fixtures::JvmFile;
using fixtures::TestApplication;

constexpr std::uint32_t kFailed = 0xFFFFFFFF;

class LauncherSearch : public testing::Test {
protected:
    struct Outcome {
        std::optional<std::uint32_t> exitCode;
        bool dialogShown = false;
    };
    // Runs the launcher to its end; a missing-runtime dialog is noted and
    // cancelled.
    Outcome run(std::map<std::wstring, std::optional<std::wstring>> environment = {},
                std::optional<std::wstring> workingDirectory = std::nullopt) {
        testdriver::LaunchOptions options;
        options.executable = app.executable;
        options.workingDirectory = workingDirectory ? *workingDirectory : app.folder.path();
        options.environment = std::move(environment);
        auto process = testdriver::Process::start(options);
        Outcome outcome;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (HWND dialog = testdriver::waitForDialog(process, 0ms)) {
                outcome.dialogShown = true;
                testdriver::pressButton(dialog, IDCANCEL);
            }
            if ((outcome.exitCode = process.wait(25ms))) break;
        }
        return outcome;
    }
    std::wstring pairedRecorder() {
        testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), app.folder / L"app32.exe");
        return app.folder / L"app32.exe";
    }
    bool pairedRan() {
        for (int i = 0; i < 200 && !testsupport::fileExists(recorded); ++i) std::this_thread::sleep_for(25ms);
        return testsupport::fileExists(recorded);
    }

    TestApplication app;
    const std::wstring recorded = app.folder / L"paired-command-line.txt";
};

TEST_F(LauncherSearch, NoRuntimeAnywhereShowsTheDialog) {
    app.writeSettings({});
    const auto outcome = run();
    EXPECT_TRUE(outcome.dialogShown);
    EXPECT_EQ(outcome.exitCode, kFailed);
}

TEST_F(LauncherSearch, ExecutablesOwnFolderIsARuntime) {
    fixtures::makeRuntimeHome(app.folder.path(), {{L"server"}, true});
    app.writeSettings({{L"Java Runtime Environment", L"Minimum Version", L"99"}});
    const auto outcome = run();
    EXPECT_FALSE(outcome.dialogShown) << "no version bound applies to it";
    EXPECT_EQ(outcome.exitCode, kFailed) << "found, then not loaded (no VM hosting yet)";
}

TEST_F(LauncherSearch, Jre64FolderIsARuntime) {
    fixtures::makeRuntimeHome(app.folder / L"jre64", {{L"client"}, true});
    app.writeSettings({});
    const auto outcome = run();
    EXPECT_FALSE(outcome.dialogShown);
    EXPECT_EQ(outcome.exitCode, kFailed) << "found, then not loaded (no VM hosting yet)";
}

TEST_F(LauncherSearch, FolderWithoutTheMarkerIsNoRuntime) {
    fixtures::makeRuntimeHome(app.folder.path(), {{L"server"}, false});
    fixtures::makeRuntimeHome(app.folder / L"jre64", {{L"server"}, false});
    // Nor is a runtime in the current directory looked at.
    testsupport::TempFolder elsewhere{L"cwd"};
    fixtures::makeRuntimeHome(elsewhere.path(), {{L"server"}, true});
    fixtures::makeRuntimeHome(elsewhere / L"jre64", {{L"server"}, true});
    app.writeSettings({});
    EXPECT_TRUE(run({}, elsewhere.path()).dialogShown);
}

TEST_F(LauncherSearch, ThirtyTwoBitRegistryRuntimeRunsThePairedExecutable) {
    testsupport::TempFolder runtimes{L"x86"};
    fixtures::makeRuntimeHome(runtimes / L"jre", {{L"client"}, true, JvmFile::I386});
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\JavaSoft\\Java Runtime Environment\\1.8.0_202") + fixtures::kTestNameSuffix,
                         KEY_WOW64_32KEY, {{L"JavaHome", runtimes / L"jre"}}));

    app.writeSettings({});
    EXPECT_TRUE(run().dialogShown) << "without \"Pair Product\" the 32-bit view is not searched";

    app.writeSettings({{L"Application", L"Pair Product", pairedRecorder()}});
    const auto outcome = run({{L"RECORDING_CHILD_OUTPUT", recorded}});
    EXPECT_FALSE(outcome.dialogShown);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(pairedRan());
}

// A dbghelp.dll beside the executable and one in the current directory,
// with Wine told to prefer such copies to its own: the architecture check
// still works, and neither copy is loaded.
TEST(DbghelpLoading, ComesFromTheSystemFolderOnly) {
    TestApplication app{L"planted", L"planted-dbghelp-app"};
    const auto recorded = app.folder / L"paired-command-line.txt";
    const auto planted = fixtures::fixtureFile(L"planted\\dbghelp.dll");
    testsupport::TempFolder current{L"cwd"};
    testsupport::copyFile(planted, app.folder / L"dbghelp.dll");
    testsupport::copyFile(planted, current / L"dbghelp.dll");
    testsupport::copyFile(fixtures::fixtureFile(L"load_library_probe.exe"), app.folder / L"planted-dbghelp-probe.exe");

    // WINEDLLOVERRIDES given to CreateProcessW does not reach the child's
    // loader; Wine's per-program setting in the registry does.
    fixtures::RegistryKeys overrides;
    for (const wchar_t* program : {L"planted-dbghelp-app.exe", L"planted-dbghelp-probe.exe"})
        ASSERT_TRUE(overrides.add(HKEY_CURRENT_USER, std::wstring(L"Software\\Wine\\AppDefaults\\") + program + L"\\DllOverrides",
                                  0, {{L"dbghelp", L"native,builtin"}}));

    // The planted copy does show when a program takes it through the search path.
    testdriver::LaunchOptions probe;
    probe.executable = app.folder / L"planted-dbghelp-probe.exe";
    probe.arguments = {L"dbghelp.dll"};
    ASSERT_EQ(testdriver::runToEnd(probe, 20s), 0u);
    ASSERT_TRUE(testsupport::fileExists(app.folder / L"dbghelp.dll.loaded")) << "the planted copy proves nothing";
    ASSERT_TRUE(DeleteFileW((app.folder / L"dbghelp.dll.loaded").c_str()));

    fixtures::makeRuntimeHome(app.folder / L"x86", {{L"client"}, true, JvmFile::I386});
    testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), app.folder / L"app32.exe");
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", app.folder / L"x86"},
                       {L"Application", L"Pair Product", app.folder / L"app32.exe"}});
    testdriver::LaunchOptions launch;
    launch.executable = app.executable;
    launch.workingDirectory = current.path();
    launch.environment = {{L"RECORDING_CHILD_OUTPUT", recorded}};
    EXPECT_EQ(testdriver::runToEnd(launch, 30s), 0u) << "the paired executable was not started";
    for (int i = 0; i < 200 && !testsupport::fileExists(recorded); ++i) std::this_thread::sleep_for(25ms);
    EXPECT_TRUE(testsupport::fileExists(recorded)) << "the 32-bit library was not recognised";
    EXPECT_FALSE(testsupport::fileExists(app.folder / L"dbghelp.dll.loaded")) << "loaded from beside the executable";
    EXPECT_FALSE(testsupport::fileExists(current / L"dbghelp.dll.loaded")) << "loaded from the current directory";
}

} // namespace
