// The paired route end to end. The 64-bit launcher finds only a 32-bit
// runtime and starts the paired executable, launcher32.exe of the 32-bit
// build, with its own command line; launcher32.exe reads its own settings
// file, finds the 32-bit test runtime in its own (32-bit) registry view,
// loads it and runs main; with "Pair Return Code" = "Yes" the exit code comes
// back. Each test's application folder holds
//   app.exe, app.ini        the 64-bit launcher and its settings
//   app32.exe, app32.ini    launcher32.exe and its settings
#include "e2e/launch_record_lines.h"
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <thread>

using namespace std::chrono_literals;

namespace {

using testsupport::RuntimeBuild;
using testsupport::TestRuntime;

constexpr bool kSixtyFourBitBuild = sizeof(void*) == 8;

testjvm::Script mainThatEnds(testjvm::MainEnd end, std::int32_t exitCode = 0) {
    testjvm::Script script = e2e::applicationScript();
    script.end = end;
    script.exitCode = exitCode;
    return script;
}

// The settings text of either executable: the main class, more lines of
// [Java Runtime Environment], the class path and the lines of [Application].
std::wstring settingsText(const std::vector<std::wstring>& runtimeLines,
                          const std::vector<std::wstring>& applicationLines,
                          const std::wstring& classPath = L"C:\\app\\app.jar") {
    std::wstring text = L"[Java Runtime Environment]\r\nMain Class=com.example.App\r\n";
    for (const auto& line : runtimeLines) text += line + L"\r\n";
    text += L"[Class Path]\r\nClass Path=" + classPath + L"\r\n[Application]\r\n";
    for (const auto& line : applicationLines) text += line + L"\r\n";
    return text;
}

// Arguments outside every 8-bit code page, one made of a surrogate pair, a
// quoted one with a blank, and enough plain ones for thousands of JNI calls
// in a row while main's String array is built.
std::vector<std::wstring> argumentsAsWritten() {
    std::vector<std::wstring> arguments = {L"日本語", L"Ελληνικά", L"\U0001F600", L"Жук", L"\"two words\""};
    for (int i = 0; i < 1500; ++i) arguments.push_back(L"n" + std::to_wstring(i));
    return arguments;
}
std::vector<std::optional<std::wstring>> argumentsAsReceived() {
    std::vector<std::optional<std::wstring>> received;
    for (auto argument : argumentsAsWritten()) {
        if (argument.front() == L'"') argument = argument.substr(1, argument.size() - 2);
        received.emplace_back(argument);
    }
    return received;
}

class PairedRoute : public testing::Test {
protected:
    void SetUp() override {
        if (!kSixtyFourBitBuild) GTEST_SKIP() << "the route starts in the 64-bit launcher";
        testsupport::copyFile(testsupport::builtLauncher(), folder / L"app.exe");
        testsupport::copyFile(testsupport::thirtyTwoBitBuildFolder() + L"\\launcher32.exe", folder / L"app32.exe");
    }
    void TearDown() override {
        if (!kSixtyFourBitBuild) return;
        // launcher32.exe may still run when the 64-bit one did not wait; its
        // image cannot be deleted before it has ended.
        const std::wstring paired = folder / L"app32.exe";
        for (int i = 0; i < 600 && testsupport::fileExists(paired) && !DeleteFileW(paired.c_str()); ++i)
            std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(testsupport::fileExists(paired)) << "launcher32.exe did not end";
    }

    // A runtime registered in one registry view under a name of this test.
    void registerRuntime(const TestRuntime& runtime, REGSAM view) {
        ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                             std::wstring(L"Software\\JavaSoft\\JRE\\17.0.9") + fixtures::kTestNameSuffix, view,
                             {{L"JavaHome", runtime.home()}}));
    }
    void writeSettings(const std::wstring& app, const std::wstring& app32) const {
        testsupport::writeUtf16File(folder / L"app.ini", app);
        testsupport::writeUtf16File(folder / L"app32.ini", app32);
    }
    testdriver::LaunchOptions launchOptions(const std::vector<std::wstring>& arguments,
                                            const std::optional<std::wstring>& workingDirectory = std::nullopt) const {
        testdriver::LaunchOptions options;
        options.executable = folder / L"app.exe";
        options.arguments = arguments;
        options.workingDirectory = workingDirectory.value_or(folder.path());
        options.environment[L"APPDATA"] = appData.path();
        return options;
    }
    e2e::LaunchOutcome run(const std::vector<std::wstring>& arguments,
                           const std::optional<std::wstring>& workingDirectory = std::nullopt) const {
        return e2e::runAnsweringBoxes(launchOptions(arguments, workingDirectory), 60s);
    }
    // The 32-bit runtime's record once launcher32.exe has ended.
    testsupport::RuntimeRecord recordAfterTheEnd(const TestRuntime& runtime) {
        const auto ended = [&] {
            const auto names = runtime.record().names();
            return !names.empty() && names.back() == "detach-process";
        };
        for (int i = 0; i < 600 && !ended(); ++i) std::this_thread::sleep_for(50ms);
        return runtime.record();
    }
    static void expectNoMisuse(const testsupport::RuntimeRecord& record) {
        EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
        EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
    }

    testsupport::TempFolder folder{L"paired-app"};
    testsupport::TempFolder appData{L"appdata"};
    fixtures::RegistryKeys keys;
};

TEST_F(PairedRoute, ThirtyTwoBitRuntimeRunsMainInThePairedExecutableAndItsCodeComesBack) {
    TestRuntime runtime32(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, -5),
                          RuntimeBuild::ThirtyTwoBit);
    registerRuntime(runtime32, KEY_WOW64_32KEY);
    writeSettings(settingsText({}, {L"Pair Product=" + (folder / L"app32.exe"), L"Pair Return Code=yes"}),
                  settingsText({}, {}, L"C:\\app32\\app.jar"));

    const auto outcome = run(argumentsAsWritten());
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFBu) << "the code main gave System.exit, in all 32 bits";
    EXPECT_TRUE(outcome.boxes.empty());

    const auto record = recordAfterTheEnd(runtime32);
    EXPECT_EQ(record.mainArguments(), argumentsAsReceived());
    EXPECT_TRUE(record.has("exit-hook-returned")) << "the hook of launcher32.exe is a JNICALL function";
    ASSERT_FALSE(record.options().empty());
    EXPECT_EQ(record.options().front().text, L"-Djava.class.path=C:\\app32\\app.jar;") << "from app32.ini";
    expectNoMisuse(record);
}

TEST_F(PairedRoute, WithoutPairReturnCodeTheLauncherEndsWithZeroAndThePairedOneRunsOn) {
    TestRuntime runtime32(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 7),
                          RuntimeBuild::ThirtyTwoBit);
    registerRuntime(runtime32, KEY_WOW64_32KEY);
    writeSettings(settingsText({}, {L"Pair Product=" + (folder / L"app32.exe")}), settingsText({}, {}));

    const auto outcome = run({L"Ω", L"x"});
    EXPECT_EQ(outcome.exitCode, 0u) << "not the paired executable's 7";
    const auto record = recordAfterTheEnd(runtime32);
    EXPECT_EQ(record.mainArguments(), (std::vector<std::optional<std::wstring>>{L"Ω", L"x"}));
    ASSERT_TRUE(record.has("System.exit"));
    EXPECT_EQ(record.first("System.exit")->field(0), L"7");
    expectNoMisuse(record);
}

// A 32-bit runtime a user installed for themselves (HKEY_CURRENT_USER, one
// key for both views): the 64-bit launcher leaves it to the paired
// executable, which takes it in its native pass.
TEST_F(PairedRoute, PerUser32BitRuntimeRunsInThePairedExecutable) {
    TestRuntime runtime32(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 21),
                          RuntimeBuild::ThirtyTwoBit);
    const std::wstring version = std::wstring(L"Software\\Eclipse Adoptium\\JDK\\17.0.9.9") + fixtures::kTestNameSuffix;
    ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, version, 0));
    ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, version + L"\\hotspot\\MSI", 0, {{L"Path", runtime32.home()}}));
    writeSettings(settingsText({}, {L"Pair Product=" + (folder / L"app32.exe"), L"Pair Return Code=Yes"}),
                  settingsText({}, {}));

    const auto outcome = run({L"Жук"});
    EXPECT_EQ(outcome.exitCode, 21u);
    const auto record = recordAfterTheEnd(runtime32);
    EXPECT_EQ(record.mainArguments(), (std::vector<std::optional<std::wstring>>{L"Жук"}));
    expectNoMisuse(record);
}

TEST_F(PairedRoute, SixtyFourBitRuntimeRunsInTheLauncherItself) {
    TestRuntime runtime64(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Return));
    TestRuntime runtime32(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 9),
                          RuntimeBuild::ThirtyTwoBit);
    registerRuntime(runtime64, KEY_WOW64_64KEY);
    registerRuntime(runtime32, KEY_WOW64_32KEY);
    writeSettings(settingsText({}, {L"Pair Product=" + (folder / L"app32.exe"), L"Pair Return Code=Yes"}),
                  settingsText({}, {}));

    const auto outcome = run({L"日本語"});
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(runtime64.record().mainArguments(), (std::vector<std::optional<std::wstring>>{L"日本語"}));
    EXPECT_FALSE(testsupport::fileExists(runtime32.recordPath())) << "the 32-bit runtime was loaded";
}

// The process id in the single-instance block of an executable: its first
// instance's.
std::optional<DWORD> firstInstanceOf(const std::wstring& executable) {
    std::wstring name = executable;
    std::replace(name.begin(), name.end(), L'\\', L'_');
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!mapping) return std::nullopt;
    std::optional<DWORD> processId;
    if (const auto* view = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 8))) {
        processId.emplace();
        std::memcpy(&*processId, view + 4, 4);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return processId;
}

// A single-instance application over the pair. The 64-bit launcher runs no
// application itself, so it keeps no single-instance channel: a later launch
// takes the paired route too, and its launcher32.exe hands the arguments to
// the running one, whose answer comes back through both.
TEST_F(PairedRoute, SingleInstanceHandsLaterArgumentsToThePairedApplication) {
    testjvm::Script script = e2e::applicationScript();
    script.threadMilliseconds = 120000;  // the application runs until the test ends it
    script.secondary = testjvm::SecondaryForm::Int;
    script.secondaryResult = 5;
    TestRuntime runtime32(testsupport::JvmVariant::Complete, script, RuntimeBuild::ThirtyTwoBit);
    registerRuntime(runtime32, KEY_WOW64_32KEY);
    const std::wstring shared = settingsText(
        {}, {L"Single Instance=yes", L"Pair Product=" + (folder / L"app32.exe"), L"Pair Return Code=Yes"});
    writeSettings(shared, shared);

    auto first = testdriver::Process::start(launchOptions({L"first"}));
    for (int i = 0; i < 600 && !(runtime32.record().has("main") && firstInstanceOf(folder / L"app32.exe")); ++i)
        std::this_thread::sleep_for(50ms);
    const auto application = firstInstanceOf(folder / L"app32.exe");
    ASSERT_TRUE(application) << "the paired executable did not become the first instance";
    struct EndsTheApplication {
        explicit EndsTheApplication(DWORD id) : processId(id) {}
        EndsTheApplication(const EndsTheApplication&) = delete;
        EndsTheApplication& operator=(const EndsTheApplication&) = delete;
        DWORD processId;
        ~EndsTheApplication() {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId)) {
                TerminateProcess(process, 0);
                CloseHandle(process);
            }
        }
    };
    std::optional<EndsTheApplication> ending(std::in_place, *application);

    EXPECT_EQ(testdriver::runToEnd(launchOptions({L"doc.txt", L"Ω"}), 30s), 5u) << "the answer of secondaryMain";
    const auto calls = runtime32.record().all("secondaryMain");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].field(2), L"doc.txt");
    EXPECT_EQ(calls[0].field(3), L"Ω");
    EXPECT_TRUE(first.running()) << "the first launch waits for its paired executable";

    ending.reset();
    EXPECT_EQ(first.wait(30s), 0u) << "the first launch ends with its paired executable";
}

// A vendor may give both executables the same settings text, "Pair Product"
// included: launcher32.exe has no paired executable of its own and runs the
// 32-bit runtime of "JRE Path" itself instead of starting itself again. Here
// the runtime ships with the application and both names are relative to the
// executables' folder, which "Override WorkingDir" makes the working
// directory of a start from elsewhere.
TEST_F(PairedRoute, OneSettingsTextServesBothExecutables) {
    TestRuntime runtime32(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 12),
                          RuntimeBuild::ThirtyTwoBit);
    // Both temporary folders lie in the same folder.
    const std::wstring runtimeFolderName = runtime32.home().substr(runtime32.home().rfind(L'\\') + 1);
    const std::wstring shared = settingsText({L"JRE Path=..\\" + runtimeFolderName},
                                             {L"Pair Product=app32.exe", L"Pair Return Code=Yes",
                                              L"Override WorkingDir=Yes"});
    writeSettings(shared, shared);
    testsupport::TempFolder elsewhere{L"cwd"};

    const auto outcome = run({L"Ελληνικά", L"\U0001F600"}, elsewhere.path());
    EXPECT_EQ(outcome.exitCode, 12u);
    const auto record = recordAfterTheEnd(runtime32);
    EXPECT_EQ(record.all("main").size(), 1u);
    EXPECT_EQ(record.mainArguments(), (std::vector<std::optional<std::wstring>>{L"Ελληνικά", L"\U0001F600"}));
    expectNoMisuse(record);
}

// The same within the 32-bit build: launcher32.exe with a 32-bit runtime and
// a "Pair Product" runs main itself and starts nothing.
TEST(ThirtyTwoBitLauncher, RunsA32BitRuntimeItselfWhateverPairProductSays) {
    if (kSixtyFourBitBuild) GTEST_SKIP() << "launcher32.exe is the 32-bit build's";
    TestRuntime runtime(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 4));
    testsupport::TempFolder recorder{L"recorder"};
    testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), recorder / L"app32.exe");
    e2e::AppSettings settings;
    settings.applicationLines = {L"Pair Product=" + (recorder / L"app32.exe"), L"Pair Return Code=Yes"};
    e2e::ApplicationFolder application(runtime, settings);
    auto options = application.launchOptions({L"Жук"});
    options.environment[L"RECORDING_CHILD_OUTPUT"] = recorder / L"started.txt";

    const auto outcome = e2e::runAnsweringBoxes(options);
    EXPECT_EQ(outcome.exitCode, 4u);
    EXPECT_EQ(runtime.record().mainArguments(), (std::vector<std::optional<std::wstring>>{L"Жук"}));
    EXPECT_FALSE(testsupport::fileExists(recorder / L"started.txt")) << "the paired executable was started";
}

// launcher32.exe started on its own, as a vendor's 32-bit executable or by a
// user, cannot load a 64-bit runtime either: it passes over one beside it
// or registered per user, as the 64-bit launcher passes over 32-bit ones,
// and takes the 32-bit runtime after it. "JRE Path" is used as written, so
// a 64-bit runtime named there still gives message 222.
class ThirtyTwoBitLauncherAlone : public PairedRoute {
protected:
    // app32.exe with its settings, the launch record in the folder.
    e2e::LaunchOutcome runAlone(const std::vector<std::wstring>& runtimeLines = {}) {
        testsupport::writeUtf16File(folder / L"app32.ini", settingsText(runtimeLines, {}));
        testdriver::LaunchOptions options = launchOptions({L"x"});
        options.executable = folder / L"app32.exe";
        options.environment[L"QZ_LAUNCHER_LOG"] = folder / L"launch.log";
        return e2e::runAnsweringBoxes(options, 60s);
    }
    [[nodiscard]] std::vector<e2e::RecordLine> launchRecord() const {
        return e2e::parseLaunchRecord(testsupport::readFile(folder / L"launch.log"));
    }

    void SetUp() override {
        PairedRoute::SetUp();
        if (IsSkipped()) return;
        sixtyFourBit.emplace(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 64));
        thirtyTwoBit.emplace(testsupport::JvmVariant::Complete, mainThatEnds(testjvm::MainEnd::Exit, 32),
                             RuntimeBuild::ThirtyTwoBit);
    }
    // Made once the test knows it runs: the 32-bit one is the 32-bit build's.
    std::optional<TestRuntime> sixtyFourBit;
    std::optional<TestRuntime> thirtyTwoBit;
};

TEST_F(ThirtyTwoBitLauncherAlone, PassesOverASixtyFourBitRuntimeBesideIt) {
    const std::wstring jre64 = folder / L"jre64";
    for (const wchar_t* file : {L"\\bin\\java.dll", L"\\bin\\server\\jvm.dll"})
        testsupport::copyFile(sixtyFourBit->home() + file, jre64 + file);
    registerRuntime(*thirtyTwoBit, KEY_WOW64_32KEY);

    const auto outcome = runAlone();
    EXPECT_EQ(outcome.exitCode, 32u);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_TRUE(recordAfterTheEnd(*thirtyTwoBit).mainArguments());
    EXPECT_FALSE(testsupport::fileExists(jre64 + L"\\bin\\server\\testjvm-record.txt")) << "the 64-bit one was loaded";
    const auto search = e2e::linesAbout(launchRecord(), "runtime search");
    const auto passedOver = std::find_if(search.begin(), search.end(), [](const e2e::RecordLine& line) {
        return line["step"] == L"executable-folder" && line.fact("passed-over");
    });
    ASSERT_NE(passedOver, search.end()) << e2e::printed(search);
    EXPECT_EQ((*passedOver)["home"], jre64 + L"\\");
    EXPECT_EQ((*passedOver)["passed-over"], L"wrong-architecture");
}

TEST_F(ThirtyTwoBitLauncherAlone, PassesOverASixtyFourBitRuntimeInstalledPerUser) {
    // The 64-bit runtime has the higher version and would rank first.
    const std::wstring version = std::wstring(L"Software\\Eclipse Adoptium\\JDK\\21.0.1.12") + fixtures::kTestNameSuffix;
    ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, version, 0));
    ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, version + L"\\hotspot\\MSI", 0, {{L"Path", sixtyFourBit->home()}}));
    registerRuntime(*thirtyTwoBit, KEY_WOW64_32KEY);

    const auto outcome = runAlone();
    EXPECT_EQ(outcome.exitCode, 32u);
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_TRUE(recordAfterTheEnd(*thirtyTwoBit).mainArguments());
    EXPECT_FALSE(testsupport::fileExists(sixtyFourBit->recordPath())) << "the 64-bit one was loaded";
    const auto runtimes = e2e::linesAbout(launchRecord(), "runtime");
    const auto perUser = std::find_if(runtimes.begin(), runtimes.end(), [](const e2e::RecordLine& line) {
        return line["subkey"] == std::wstring(L"21.0.1.12") + fixtures::kTestNameSuffix;
    });
    ASSERT_NE(perUser, runtimes.end()) << e2e::printed(runtimes);
    EXPECT_EQ((*perUser)["admitted"], L"no");
    EXPECT_EQ((*perUser)["reason"], L"wrong-architecture");
}

TEST_F(ThirtyTwoBitLauncherAlone, StillGivesMessage222ForASixtyFourBitJrePath) {
    registerRuntime(*thirtyTwoBit, KEY_WOW64_32KEY);
    const auto outcome = runAlone({L"JRE Path=" + sixtyFourBit->home()});
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    const std::wstring expected = L"Failed to load Java VM library: " + sixtyFourBit->jvmLibraryPath() + L" (errno = ";
    EXPECT_EQ(outcome.boxes[0].text.substr(0, expected.size()), expected);
    EXPECT_FALSE(testsupport::fileExists(thirtyTwoBit->recordPath())) << "the registry is not searched after JRE Path";
}

} // namespace
