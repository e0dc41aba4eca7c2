// The console launcher (launcher-console.exe, launcher32-console.exe) with
// the test runtime, its standard streams pipes of the test driver: what the
// application reads and writes, the exit codes of the java command, the
// messages on standard error in the user's language, and no window ever.
#include "e2e/launched_application.h"
#include "e2e/single_instance_application.h"
#include "support/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

using e2e::AppSettings;
using e2e::ApplicationFolder;
using e2e::ConsoleOutcome;
using testjvm::Script;
using testsupport::JvmVariant;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

constexpr std::uint32_t kMinusOne = 0xFFFFFFFF;

std::size_t position(const RuntimeRecord& record, const std::string& name) {
    const auto names = record.names();
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

void expectNoMisuse(const RuntimeRecord& record) {
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
}

using e2e::waitUntil;

// One launch of the console launcher: a runtime scripted so, an application
// folder configured so.
struct ConsoleLaunch {
    explicit ConsoleLaunch(const Script& script = e2e::applicationScript(), const AppSettings& settings = {},
                           JvmVariant variant = JvmVariant::Complete)
        : runtime(variant, script), application(runtime, settings, testsupport::builtConsoleLauncher()) {}

    ConsoleOutcome run(const std::vector<std::wstring>& arguments = {}, const std::string& input = {}) const {
        auto options = application.launchOptions(arguments);
        options.standardInput = input;
        return e2e::runCapturingStreams(options);
    }
    [[nodiscard]] RuntimeRecord record() const { return runtime.record(); }

    TestRuntime runtime;
    ApplicationFolder application;
};

Script scriptThatEnds(testjvm::MainEnd end, std::int32_t exitCode = 0) {
    Script script = e2e::applicationScript();
    script.end = end;
    script.exitCode = exitCode;
    return script;
}

// ---- the application's streams ----

// The GUI launcher's table, and characters of no 8-bit code page.
TEST(ConsoleLauncher, MainReceivesTheArgumentsIntactAndWritesToTheStreamsOfTheLaunch) {
    Script script = e2e::applicationScript();
    script.printToOut = L"out \u00FCber \u65E5\u672C";
    script.printToErr = L"err \u0416";
    ConsoleLaunch launch(script);
    const auto outcome = launch.run({L"doc.txt", L"\"two words\"", L"\u00FCber", L"\u4E2D\u6587", L"\U0001D11E",
                                     L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", L"-nosplash"});
    EXPECT_EQ(outcome.exitCode, 0u);
    const auto arguments = launch.record().mainArguments();
    ASSERT_TRUE(arguments);
    const std::vector<std::optional<std::wstring>> expected = {
        L"doc.txt", L"two words", L"\u00FCber", L"\u4E2D\u6587", L"\U0001D11E",
        L"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC", L"-nosplash"};
    EXPECT_EQ(*arguments, expected);
    EXPECT_EQ(outcome.output, "out \xC3\xBC" "ber \xE6\x97\xA5\xE6\x9C\xAC\r\n");
    EXPECT_EQ(outcome.error, "err \xD0\x96\r\n");
    EXPECT_EQ(outcome.windowsSeen, 0u);
    expectNoMisuse(launch.record());
}

TEST(ConsoleLauncher, StandardInputReachesTheApplication) {
    Script script = e2e::applicationScript();
    script.echoInput = true;
    ConsoleLaunch launch(script);
    const std::string input = "first line\r\nzweite Zeile \xC3\xA4\xC3\xB6\xC3\xBC \xE4\xB8\xAD\r\n";
    const auto outcome = launch.run({}, input);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(outcome.output, input);
    const auto read = launch.record().first("stdin");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->field(0), testsupport::wide(input));
}

// The splash a windowed launch would show, the launcher's own window or the
// runtime's, is not shown: the launch makes no window at all.
TEST(ConsoleLauncher, ShowsNoSplash) {
    testsupport::TempFolder images{L"splash"};
    testsupport::writeBmp(images / L"splash.bmp", testsupport::patternPicture(64, 48));
    for (const bool nativeSplash : {false, true}) {
        SCOPED_TRACE(nativeSplash ? "the runtime's splash library" : "the launcher's own window");
        AppSettings settings;
        settings.displayLines = {L"Splash Screen=" + (images / L"splash.bmp")};
        if (nativeSplash) settings.displayLines.push_back(L"Preffer Native Splash Screen=Yes");
        Script script = e2e::applicationScript();
        script.threadMilliseconds = 1500;  // time in which a window would be seen
        ConsoleLaunch launch(script, settings);
        if (nativeSplash) launch.runtime.addNativeSplash();
        const auto outcome = launch.run();
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_EQ(outcome.windowsSeen, 0u);
        EXPECT_FALSE(launch.record().has("splash-load")) << "the runtime's splash library was loaded";
    }
}

TEST(ConsoleLauncher, OutputAndErrorFilesStillRedirect) {
    testsupport::TempFolder logs{L"logs"};
    Script script = e2e::applicationScript();
    script.printToOut = L"to the file";
    script.printToErr = L"to the error file";
    AppSettings settings;
    settings.applicationLines = {L"Output File=" + (logs / L"out.log"), L"Error File=" + (logs / L"err.log")};
    ConsoleLaunch launch(script, settings);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(testsupport::readFile(logs / L"out.log"), "to the file\r\n");
    EXPECT_EQ(testsupport::readFile(logs / L"err.log"), "to the error file\r\n");
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.error, "");
}

// ---- exit codes, as the java command's ----

struct ExitCase {
    const char* name;
    Script script;
    std::vector<std::wstring> applicationLines;
    std::uint32_t exitCode;
    std::string error;  // what standard error shows
};

class ConsoleExitCode : public testing::TestWithParam<ExitCase> {};

TEST_P(ConsoleExitCode, IsTheJavaCommands) {
    AppSettings settings;
    settings.applicationLines = GetParam().applicationLines;
    ConsoleLaunch launch(GetParam().script, settings);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(outcome.windowsSeen, 0u);
    expectNoMisuse(launch.record());
}

Script throwing(const wchar_t* trace) {
    Script script = scriptThatEnds(testjvm::MainEnd::Throw);
    script.stackTrace = trace;
    return script;
}

Script initialiserThrowing() {
    Script script = e2e::applicationScript();
    script.initialiserThrows = true;
    return script;
}

const char kTrace[] = "Exception in thread \"main\" java.lang.IllegalStateException: \xC3\xBC\r\n"
                      "\tat com.example.App.main(App.java:7)\r\n";
const wchar_t kTraceText[] = L"java.lang.IllegalStateException: \u00FC\n\tat com.example.App.main(App.java:7)";

INSTANTIATE_TEST_SUITE_P(
    Ends, ConsoleExitCode,
    testing::Values(
        ExitCase{"main returns", scriptThatEnds(testjvm::MainEnd::Return), {}, 0, ""},
        ExitCase{"System.exit(7)", scriptThatEnds(testjvm::MainEnd::Exit, 7), {}, 7, ""},
        ExitCase{"System.exit(-5)", scriptThatEnds(testjvm::MainEnd::Exit, -5), {}, 0xFFFFFFFB, ""},
        ExitCase{"main throws", throwing(kTraceText), {}, 1, kTrace},
        // There is no dialog to ask whether to go on.
        ExitCase{"main throws with Failure Check", throwing(kTraceText), {L"Failure Check=Yes"}, 1, kTrace},
        ExitCase{"the static initialiser throws", initialiserThrowing(), {}, 1,
                 "Exception in thread \"main\" java.lang.ExceptionInInitializerError\r\n"
                 "Caused by: java.lang.IllegalStateException: thrown by the static initialiser\r\n"
                 "\tat com.example.App.<clinit>(App.java:3)\r\n"}),
    [](const testing::TestParamInfo<ExitCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

// As the java command: 1 only once the application's last thread has ended.
TEST(ConsoleLauncher, AnExceptionEndsWithOneAfterTheApplicationsLastThread) {
    Script script = throwing(kTraceText);
    script.threadMilliseconds = 1500;
    ConsoleLaunch launch(script);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 1u);
    const auto record = launch.record();
    EXPECT_LT(position(record, "uncaught-exception"), position(record, "DestroyJavaVM"));
    EXPECT_LT(position(record, "app-thread-end"), position(record, "DestroyJavaVM-returned"));
    EXPECT_FALSE(record.has("System.exit"));
}

// ---- a second instance ----

// Its answer is its exit code; what secondaryMain prints goes where the first
// instance's output goes, not to the second's.
TEST(ConsoleLauncher, ASecondInstanceEndsWithTheFirstInstancesAnswerAndKeepsItsOwnStreams) {
    testsupport::HoldEvent hold;
    Script script = e2e::applicationScript();
    script.mainHold = hold.name();
    script.secondary = testjvm::SecondaryForm::Int;
    script.secondaryEcho = true;
    script.secondaryPrint = L"served";
    AppSettings settings;
    settings.applicationLines = {L"Single Instance=yes"};
    ConsoleLaunch launch(script, settings);

    auto firstOptions = launch.application.launchOptions({L"first"});
    firstOptions.capturesStreams = true;
    firstOptions.creationFlags = CREATE_NO_WINDOW;
    auto first = testdriver::Process::start(firstOptions);
    ASSERT_TRUE(waitUntil([&] { return launch.record().has("hold"); })) << "the first instance's main was not called";

    const auto second = launch.run({L"42"});
    EXPECT_EQ(second.exitCode, 42u);
    EXPECT_EQ(second.output, "");
    EXPECT_EQ(second.error, "");
    EXPECT_EQ(second.windowsSeen, 0u);

    hold.release();
    EXPECT_EQ(first.wait(30s), 0u);
    EXPECT_EQ(first.output(), "served\r\n");
    EXPECT_EQ(launch.record().all("load").size(), 1u) << "the second instance runs no VM";
}

// ---- the 32-bit pair ----

// launcher32-console.exe, handed the launch by launcher-console.exe, reads
// and writes the streams of the launch, and its exit code comes back.
TEST(ConsoleLauncher, ThePairedConsoleLauncherGetsTheStreamsAndItsCodeComesBack) {
    if (sizeof(void*) != 8) GTEST_SKIP() << "the route starts in the 64-bit launcher";
    testsupport::TempFolder folder{L"paired-console"};
    testsupport::TempFolder appData{L"appdata"};
    testsupport::copyFile(testsupport::builtConsoleLauncher(), folder / L"app.exe");
    testsupport::copyFile(testsupport::thirtyTwoBitBuildFolder() + L"\\launcher32-console.exe", folder / L"app32.exe");
    Script script = scriptThatEnds(testjvm::MainEnd::Exit, 7);
    script.echoInput = true;
    script.printToErr = L"from the 32-bit runtime";
    TestRuntime runtime32(JvmVariant::Complete, script, testsupport::RuntimeBuild::ThirtyTwoBit);
    // Both find the 32-bit runtime through "JRE Path": the 64-bit launcher
    // cannot load it and hands the launch to its pair.
    const std::wstring settings = L"[Java Runtime Environment]\r\nJRE Path=" + runtime32.home() +
                                  L"\r\nMain Class=com.example.App\r\n[Class Path]\r\nClass Path=C:\\app\\app.jar\r\n";
    testsupport::writeUtf16File(folder / L"app.ini", settings + L"[Application]\r\nPair Product=" +
                                                         (folder / L"app32.exe") + L"\r\nPair Return Code=yes\r\n");
    testsupport::writeUtf16File(folder / L"app32.ini", settings);

    testdriver::LaunchOptions options;
    options.executable = folder / L"app.exe";
    options.arguments = {L"\u65E5\u672C\u8A9E", L"\"two words\""};
    options.workingDirectory = folder.path();
    options.environment[L"APPDATA"] = appData.path();
    options.standardInput = "input for the pair\r\n";
    const auto outcome = e2e::runCapturingStreams(options);
    EXPECT_EQ(outcome.exitCode, 7u);
    EXPECT_EQ(outcome.output, "input for the pair\r\n");
    EXPECT_EQ(outcome.error, "from the 32-bit runtime\r\n");
    EXPECT_EQ(outcome.windowsSeen, 0u);
    const auto record = runtime32.record();
    EXPECT_EQ(record.mainArguments(),
              (std::vector<std::optional<std::wstring>>{L"\u65E5\u672C\u8A9E", L"two words"}));
    // Handed explicitly: without STARTF_USESTDHANDLES Windows gives a console
    // child the console's own buffers, not the pipes of its parent (Wine
    // hands it the pipes either way).
    const auto startup = record.first("startup-flags");
    ASSERT_TRUE(startup);
    EXPECT_TRUE(std::stoul(testsupport::utf8(startup->field(0)), nullptr, 16) & STARTF_USESTDHANDLES)
        << testsupport::utf8(startup->field(0));
    expectNoMisuse(record);
}

// ---- Ctrl+C and Ctrl+Break ----

// A console of the test process's own, which a launcher started with no
// console flags shares; the test's standard handles come back at the end.
class OwnConsole {
public:
    OwnConsole()
        : saved_{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)} {
        FreeConsole();
        // Wine's AllocConsole starts a conhost.exe, and on a busy machine it
        // once failed with ERROR_INTERNAL_ERROR: a few more tries, a moment
        // apart, before the test gives up on a console.
        for (int attempt = 0; attempt < 5 && !made_; ++attempt) {
            if (attempt > 0) Sleep(200);
            made_ = AllocConsole();
        }
    }
    ~OwnConsole() {
        FreeConsole();
        SetStdHandle(STD_INPUT_HANDLE, saved_[0]);
        SetStdHandle(STD_OUTPUT_HANDLE, saved_[1]);
        SetStdHandle(STD_ERROR_HANDLE, saved_[2]);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;

    [[nodiscard]] bool made() const { return made_; }
    // What the console's screen shows, line by line, to the cursor's line.
    [[nodiscard]] static std::wstring screen() {
        HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        GetConsoleScreenBufferInfo(output, &info);
        std::wstring shown;
        for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
            std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(output, line.data(), static_cast<DWORD>(line.size()), {0, row}, &read);
            line.resize(read);
            while (!line.empty() && line.back() == L' ') line.pop_back();
            shown += line + L"\n";
        }
        CloseHandle(output);
        return shown;
    }

private:
    HANDLE saved_[3];
    bool made_ = false;
};

// Wine's own ntdll names its version; Windows' has no such export.
bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The test process's answer to the event it sends to its own console too.
BOOL WINAPI ignoreConsoleControl(DWORD) { return TRUE; }

// The launcher installs no handler of its own: the VM's handler receives the
// event, and what it passes on goes to the system's default handler, which
// ends the process (with STATUS_CONTROL_C_EXIT on Windows, 0 under Wine).
// Wine cannot send Ctrl+Break; Ctrl+C goes to every process of the console.
TEST(ConsoleLauncher, CtrlCReachesTheVmsHandler) {
    testsupport::HoldEvent hold;
    Script script = e2e::applicationScript();
    script.passesConsoleControl = true;
    script.mainHold = hold.name();
    ConsoleLaunch launch(script);
    OwnConsole console;
    ASSERT_TRUE(console.made()) << GetLastError();
    auto process = testdriver::Process::start(launch.application.launchOptions());
    ASSERT_TRUE(waitUntil([&] { return launch.record().has("hold"); })) << "main was not called";
    SetConsoleCtrlHandler(ignoreConsoleControl, TRUE);
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    const auto code = process.wait(30s);
    SetConsoleCtrlHandler(ignoreConsoleControl, FALSE);
    EXPECT_EQ(code, underWine() ? 0u : static_cast<std::uint32_t>(STATUS_CONTROL_C_EXIT));
    const auto record = launch.record();
    ASSERT_TRUE(record.first("console-control-handler"));
    EXPECT_EQ(record.first("console-control-handler")->field(0), L"installed");
    const auto event = record.first("console-control");
    ASSERT_TRUE(event) << "the VM's handler was not called";
    EXPECT_EQ(event->field(0), std::to_wstring(CTRL_C_EVENT));
    EXPECT_FALSE(record.has("hold-released")) << "main went on";
}

// ---- messages, in the user's language ----

// The language of the catalogue: the German run (ctest's
// e2e_tests.console_de) sets CONSOLE_MESSAGE_LANGUAGE=de with the locale.
bool german() {
    wchar_t language[8] = {};
    GetEnvironmentVariableW(L"CONSOLE_MESSAGE_LANGUAGE", language, 8);
    return std::wstring(language) == L"de";
}

std::string utf8(const std::wstring& text) { return testsupport::utf8(text); }

class ConsoleMessages : public testing::Test {};

TEST_F(ConsoleMessages, AMissingMainClassIsToldOnStandardError) {
    AppSettings settings;
    settings.mainClass = L"";
    ConsoleLaunch launch(e2e::applicationScript(), settings);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    EXPECT_EQ(outcome.error, german() ? utf8(L"In der INI-Datei wurde keine Hauptklasse angegeben.\n")
                                      : "Main class was not specified in INI file.\n");
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(outcome.windowsSeen, 0u);
}

// The missing-runtime dialog becomes its text: the message, the download
// address, and where "JRE Path" names a runtime already installed (the file
// the dialog would have saved it in). Nothing is saved.
TEST_F(ConsoleMessages, NoRuntimeFoundIsToldWithTheAddressAndWhereJrePathGoes) {
    testsupport::TempFolder empty{L"no-runtime"};
    testsupport::TempFolder appData{L"appdata"};
    testsupport::TempFolder folder{L"app"};
    testsupport::copyFile(testsupport::builtConsoleLauncher(), folder / L"app.exe");
    testsupport::writeUtf16File(folder / L"app.ini",
                                L"[Java Runtime Environment]\r\nJRE Path=" + empty.path() +
                                    L"\r\nMain Class=com.example.App\r\n[Product Information]\r\n"
                                    L"Product Name=Photo Tool\r\nProduct Code=PT-1\r\n");
    testdriver::LaunchOptions options;
    options.executable = folder / L"app.exe";
    options.environment[L"APPDATA"] = appData.path();
    const auto outcome = e2e::runCapturingStreams(options);
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    const std::wstring file = appData / L"Photo Tool\\PT-1\\app.ini";
    const std::wstring expected =
        german() ? L"Keine Java-Laufzeitumgebung (JRE) gefunden. Bitte installieren Sie eine JRE (neueste Version), "
                   L"erh\u00E4ltlich unter: https://adoptium.net/\n"
                   L"Um eine bereits installierte JRE zu verwenden, tragen Sie ihren Ordner als \"JRE Path\" im "
                   L"Abschnitt [Java Runtime Environment] von " + file + L" ein.\n"
                 : L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (latest "
                   L"version) from: https://adoptium.net/\n"
                   L"To use a JRE that is already installed, set \"JRE Path\" in section [Java Runtime Environment] "
                   L"of " + file + L" to its folder.\n";
    EXPECT_EQ(outcome.error, utf8(expected));
    EXPECT_EQ(outcome.windowsSeen, 0u);
    EXPECT_FALSE(testsupport::fileExists(appData / L"Photo Tool")) << "the per-user folder was made";
}

TEST_F(ConsoleMessages, AJvmLibraryThatDoesNotLoadIsToldWithItsPathAndError) {
    ConsoleLaunch launch;
    const DWORD error = e2e::makeJvmLibraryUnloadable(launch.runtime);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    const std::wstring facts = launch.runtime.jvmLibraryPath() + L" (errno = " + std::to_wstring(error) + L").\n";
    EXPECT_EQ(outcome.error, utf8((german() ? L"Java-VM-Bibliothek konnte nicht geladen werden: "
                                            : L"Failed to load Java VM library: ") + facts));
    EXPECT_EQ(outcome.windowsSeen, 0u);
}

// Characters of no 8-bit code page, as the console shows them: the text is
// written with WriteConsoleW when standard error is a console. The launcher
// shares the test process's console, whose screen is read back.
TEST_F(ConsoleMessages, AConsoleShowsEveryCharacterOfAMessage) {
    AppSettings settings;
    settings.mainClass = L"com.\u4F8B.\u0416";
    ConsoleLaunch launch(e2e::applicationScript(), settings);

    std::optional<std::uint32_t> code;
    std::wstring shown;
    {
        OwnConsole console;
        ASSERT_TRUE(console.made()) << GetLastError();
        code = testdriver::runToEnd(launch.application.launchOptions(), 60s);
        shown = OwnConsole::screen();
    }
    EXPECT_EQ(code, kMinusOne);
    const std::wstring message = (german() ? L"Die Hauptklasse com/\u4F8B/\u0416 wurde nicht gefunden."
                                           : L"Could not find the main class com/\u4F8B/\u0416.");
    EXPECT_NE(shown.find(message + L"\n"), std::wstring::npos) << utf8(shown);
}

} // namespace
