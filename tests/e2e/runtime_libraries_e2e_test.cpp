// Which files the launcher loads as the runtime's libraries: the JVM library
// that the search checked, and the libraries it imports from the runtime,
// with look-alikes planted beside the executable and in the current
// directory (and Wine told to prefer such copies to its own).
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;

namespace {

using testsupport::RuntimeRecord;
using testsupport::TempFolder;

testjvm::Script mainScript() {
    testjvm::Script script;
    script.mainClass = L"com/example/Main";  // what TestApplication writes
    return script;
}

// A test runtime home made of the built files, at a path the test chooses.
void makeTestRuntime(const std::wstring& home) {
    testsupport::copyFile(testsupport::builtFile(L"testruntime\\java.dll"), home + L"\\bin\\java.dll");
    testsupport::copyFile(testsupport::builtFile(L"testruntime\\testjvm.dll"), home + L"\\bin\\server\\jvm.dll");
    testsupport::writeFile(home + L"\\bin\\server\\testjvm-script.ini", testjvm::formatScript(mainScript()));
}

// The application with this "JRE Path", started from the folder, runs to
// its end without a message.
void launchFrom(const fixtures::TestApplication& app, const std::wstring& jrePath, const std::wstring& folder) {
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", jrePath},
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"}});
    testdriver::LaunchOptions launch;
    launch.executable = app.executable;
    launch.workingDirectory = folder;
    const auto outcome = fixtures::awaitEnd(testdriver::Process::start(launch));
    EXPECT_EQ(outcome.messages, std::vector<std::wstring>{});
    EXPECT_EQ(outcome.exitCode, 0u);
}

RuntimeRecord recordOf(const std::wstring& home) {
    return testsupport::parseRuntimeRecord(testsupport::readFile(home + L"\\bin\\server\\testjvm-record.txt"));
}

// A relative "JRE Path" is taken against the current directory, where the
// search found its library; a library at the same relative path beside the
// executable, where a relative load would look first, is not taken.
TEST(RuntimeLibraries, ARelativeJrePathIsLoadedFromWhereItWasFound) {
    fixtures::TestApplication app{L"relative", L"relative-jre-app"};
    TempFolder current{L"cwd"};
    makeTestRuntime(current / L"jre");
    makeTestRuntime(app.folder / L"jre");
    launchFrom(app, L"jre", current.path());

    const auto record = recordOf(current / L"jre");
    const auto loaded = record.first("load");
    ASSERT_TRUE(loaded) << "the runtime in the current directory was not loaded";
    EXPECT_EQ(loaded->field(0), current / L"jre\\bin\\server\\jvm.dll");
    EXPECT_TRUE(record.mainArguments());
    EXPECT_FALSE(testsupport::fileExists(app.folder / L"jre\\bin\\server\\testjvm-record.txt"))
        << "the library beside the executable was loaded";
}

// jvm.dll imports the runtime's C runtime (from <home>\bin) and a library of
// its own folder. Copies of both beside the executable and in the current
// directory are not taken.
TEST(RuntimeLibraries, TheJvmLibrarysImportsComeFromTheRuntime) {
    const std::wstring baseName = L"runtime-dependencies-app";
    testsupport::TestRuntime runtime(testsupport::JvmVariant::WithDependencies, mainScript());
    fixtures::TestApplication app{L"dependencies", baseName};
    TempFolder current{L"cwd"};
    const std::vector<std::wstring> dependencies = {L"vcruntime140.dll", L"testjvm-companion.dll"};
    for (const std::wstring& folder : {app.folder.path(), current.path()})
        for (const auto& name : dependencies)
            testsupport::copyFile(testsupport::builtFile(L"testruntime\\dependencies\\" + name), folder + L"\\" + name);
    testsupport::copyFile(fixtures::fixtureFile(L"load_library_probe.exe"), app.folder / (baseName + L"-probe.exe"));

    // WINEDLLOVERRIDES given to CreateProcessW does not reach the child's
    // loader; Wine's per-program setting in the registry does.
    fixtures::RegistryKeys overrides;
    for (const std::wstring& program : {baseName + L".exe", baseName + L"-probe.exe"})
        ASSERT_TRUE(overrides.add(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides", 0,
                                  {{L"vcruntime140", L"native,builtin"}, {L"testjvm-companion", L"native,builtin"}}));

    // The planted copy does show when a program takes it through the search path.
    testdriver::LaunchOptions probe;
    probe.executable = app.folder / (baseName + L"-probe.exe");
    probe.arguments = {L"vcruntime140.dll", L"testjvmCRuntime"};
    ASSERT_EQ(testdriver::runToEnd(probe, 20s), 0u) << "the planted copy proves nothing";

    launchFrom(app, runtime.home(), current.path());

    const auto record = runtime.record();
    EXPECT_TRUE(record.mainArguments());
    std::map<std::wstring, std::wstring> resolved;
    for (const auto& event : record.all("import")) resolved[event.field(0)] = event.field(1);
    EXPECT_EQ(resolved[L"vcruntime140.dll"], runtime.home() + L"\\bin\\vcruntime140.dll");
    EXPECT_EQ(resolved[L"testjvm-companion.dll"], runtime.home() + L"\\bin\\server\\testjvm-companion.dll");
}

// jvm.dll imports a library of the runtime's bin folder whose name is on no
// list of the launcher's (as a runtime built with another C runtime, or one
// that ships the Universal C Runtime's files, has). Copies of it beside the
// executable and in the current directory, where the search path would find
// it first, are not taken.
TEST(RuntimeLibraries, AnImportOfAnyNameComesFromTheRuntimesBinFolder) {
    const std::wstring baseName = L"runtime-unlisted-app";
    const std::wstring name = L"testjvm-unlisted.dll";
    testsupport::TestRuntime runtime(testsupport::JvmVariant::WithUnlistedDependency, mainScript());
    fixtures::TestApplication app{L"unlisted", baseName};
    TempFolder current{L"cwd"};
    for (const std::wstring& folder : {app.folder.path(), current.path()})
        testsupport::copyFile(testsupport::builtFile(L"testruntime\\dependencies\\" + name), folder + L"\\" + name);

    // The planted copy does show when a program takes it through the search path.
    testdriver::LaunchOptions probe;
    probe.executable = app.folder / (baseName + L"-probe.exe");
    probe.arguments = {name, L"testjvmUnlisted"};
    testsupport::copyFile(fixtures::fixtureFile(L"load_library_probe.exe"), probe.executable);
    ASSERT_EQ(testdriver::runToEnd(probe, 20s), 0u) << "the planted copy proves nothing";
    const std::wstring probeMarker = app.folder / (name + L".loaded");
    ASSERT_TRUE(testsupport::fileExists(probeMarker));
    ASSERT_TRUE(DeleteFileW(probeMarker.c_str()));

    launchFrom(app, runtime.home(), current.path());

    const auto record = runtime.record();
    EXPECT_TRUE(record.mainArguments());
    std::map<std::wstring, std::wstring> resolved;
    for (const auto& event : record.all("import")) resolved[event.field(0)] = event.field(1);
    EXPECT_EQ(resolved[name], runtime.binFolder() + L"\\" + name);
    EXPECT_TRUE(testsupport::fileExists(runtime.binFolder() + L"\\" + name + L".loaded"));
    EXPECT_FALSE(testsupport::fileExists(app.folder / (name + L".loaded"))) << "the copy beside the executable";
    EXPECT_FALSE(testsupport::fileExists(current / (name + L".loaded"))) << "the copy in the current directory";
}

} // namespace
