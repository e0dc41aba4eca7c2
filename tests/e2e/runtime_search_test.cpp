// The runtime search of the real launcher: a runtime shipped beside the
// executable or in its jre64 folder, a 32-bit runtime of the registry run by
// the paired executable, and Dbghelp.dll taken from the system folder only.
//
// The runtimes here hold no real JVM library: a launch that found one goes
// on to load it, and the message that it cannot be loaded names the library
// that was chosen; a launch that found none shows the missing-runtime dialog.
#include "discovery/jvm_library.h"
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
    fixtures::LaunchOutcome run(std::map<std::wstring, std::optional<std::wstring>> environment = {},
                                std::optional<std::wstring> workingDirectory = std::nullopt) {
        testdriver::LaunchOptions options;
        options.executable = app.executable;
        options.workingDirectory = workingDirectory ? *workingDirectory : app.folder.path();
        options.environment = std::move(environment);
        return fixtures::awaitEnd(testdriver::Process::start(options));
    }
    // The launch chose this library: loading it failed, and it said so once.
    static void expectChosen(const fixtures::LaunchOutcome& outcome, const std::wstring& library) {
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_EQ(outcome.messages.front().rfind(fixtures::loadFailureMessageStart(library), 0), 0u)
            << testsupport::utf8(outcome.messages.front());
        EXPECT_EQ(outcome.exitCode, kFailed);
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
    EXPECT_EQ(outcome.missingRuntimeDialogs, 1);
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.exitCode, kFailed);
}

TEST_F(LauncherSearch, ExecutablesOwnFolderComesBeforeItsJre64Folder) {
    fixtures::makeRuntimeHome(app.folder.path(), {{L"server"}, true});
    fixtures::makeRuntimeHome(app.folder / L"jre64", {{L"client"}, true});
    // No version bound applies to them.
    app.writeSettings({{L"Java Runtime Environment", L"Minimum Version", L"99"}});
    expectChosen(run(), app.folder / L"bin\\server\\jvm.dll");
}

TEST_F(LauncherSearch, Jre64FolderIsARuntime) {
    fixtures::makeRuntimeHome(app.folder / L"jre64", {{L"client", L"server"}, true});
    app.writeSettings({{L"Java Runtime Environment", L"JVM Type", L"favor_server"}});
    expectChosen(run(), app.folder / L"jre64\\bin\\server\\jvm.dll");
}

TEST_F(LauncherSearch, SettingsFolderComesFirst) {
    fixtures::makeRuntimeHome(app.folder.path(), {{L"server"}, true});
    fixtures::makeRuntimeHome(app.folder / L"chosen", {{L"client"}, false});
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", L"chosen"}});  // against the current directory
    // The library is named, and loaded, by its full path.
    expectChosen(run(), app.folder / L"chosen\\bin\\client\\jvm.dll");
}

TEST_F(LauncherSearch, FolderWithoutTheMarkerIsNoRuntime) {
    fixtures::makeRuntimeHome(app.folder.path(), {{L"server"}, false});
    fixtures::makeRuntimeHome(app.folder / L"jre64", {{L"server"}, false});
    // Nor is a runtime in the current directory looked at.
    testsupport::TempFolder elsewhere{L"cwd"};
    fixtures::makeRuntimeHome(elsewhere.path(), {{L"server"}, true});
    fixtures::makeRuntimeHome(elsewhere / L"jre64", {{L"server"}, true});
    app.writeSettings({});
    EXPECT_EQ(run({}, elsewhere.path()).missingRuntimeDialogs, 1);
}

TEST_F(LauncherSearch, ThirtyTwoBitRegistryRuntimeRunsThePairedExecutable) {
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher takes it itself: ThirtyTwoBitLauncherTakes...";
    testsupport::TempFolder runtimes{L"x86"};
    fixtures::makeRuntimeHome(runtimes / L"jre", {{L"client"}, true, JvmFile::I386});
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\JavaSoft\\Java Runtime Environment\\1.8.0_202") + fixtures::kTestNameSuffix,
                         KEY_WOW64_32KEY, {{L"JavaHome", runtimes / L"jre"}}));

    app.writeSettings({});
    EXPECT_EQ(run().missingRuntimeDialogs, 1) << "without \"Pair Product\" the 32-bit view is not searched";

    app.writeSettings({{L"Application", L"Pair Product", pairedRecorder()}});
    const auto outcome = run({{L"RECORDING_CHILD_OUTPUT", recorded}});
    EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
    EXPECT_TRUE(outcome.messages.empty()) << "nothing is loaded in this process";
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(pairedRan());
}

// launcher32.exe, the paired executable, finds a 32-bit runtime in its own
// (32-bit) registry view and loads it itself, whatever "Pair Product" says.
TEST_F(LauncherSearch, ThirtyTwoBitLauncherTakesA32BitRegistryRuntimeItself) {
    if (!kThirtyTwoBitLauncher) GTEST_SKIP() << "a search of the 32-bit launcher";
    testsupport::TempFolder runtimes{L"x86"};
    fixtures::makeRuntimeHome(runtimes / L"jre", {{L"client"}, true});
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\JavaSoft\\Java Runtime Environment\\1.8.0_202") + fixtures::kTestNameSuffix,
                         KEY_WOW64_32KEY, {{L"JavaHome", runtimes / L"jre"}}));
    for (const bool paired : {false, true}) {
        app.writeSettings(paired ? std::vector<fixtures::SettingsEntry>{{L"Application", L"Pair Product", pairedRecorder()}}
                                 : std::vector<fixtures::SettingsEntry>{});
        expectChosen(run({{L"RECORDING_CHILD_OUTPUT", recorded}}), runtimes / L"jre\\bin\\client\\jvm.dll");
    }
    EXPECT_FALSE(testsupport::fileExists(recorded)) << "the 32-bit launcher started a paired executable";
}

// A dbghelp.dll beside the executable and one in the current directory,
// with Wine told to prefer such copies to its own: the architecture check
// still works, and neither copy is loaded.
TEST(DbghelpLoading, ComesFromTheSystemFolderOnly) {
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher makes no architecture check";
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
