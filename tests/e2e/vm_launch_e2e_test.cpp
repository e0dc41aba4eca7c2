// The real launcher hosting the test runtime: the options, arguments and
// threads the VM receives, the messages for a VM or library that fails, the
// stack of the VM thread, redirection and the process exit codes.
#include "e2e/launched_application.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

using e2e::AppSettings;
using e2e::ApplicationFolder;
using testjvm::Script;
using testsupport::JvmVariant;
using testsupport::RecordedOption;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

std::wstring environmentVariable(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

std::size_t position(const RuntimeRecord& record, const std::string& name) {
    const auto names = record.names();
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// One launch: a runtime scripted so, an application folder configured so.
struct Launch {
    explicit Launch(const Script& script = e2e::applicationScript(), const AppSettings& settings = {},
                    JvmVariant variant = JvmVariant::Complete)
        : runtime(variant, script), application(runtime, settings) {}

    e2e::LaunchOutcome run(const std::vector<std::wstring>& arguments = {},
                           std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        return e2e::runAnsweringBoxes(application.launchOptions(arguments), timeout);
    }
    [[nodiscard]] RuntimeRecord record() const { return runtime.record(); }

    TestRuntime runtime;
    ApplicationFolder application;
};

void expectNoMisuse(const RuntimeRecord& record) {
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
}

// ---- what the VM receives ----

TEST(LaunchedVm, ReceivesTheOptionArrayInOrder) {
    AppSettings settings;
    settings.runtimeLines = {L"Library Path=D:\\native",
                             L"Virtual Machine Parameters=-Xmx256m \"-Dapp.title=My App\" -Dx=1"};
    Launch launch(e2e::applicationScript(), settings);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());

    const auto record = launch.record();
    const auto creation = record.first("JNI_CreateJavaVM");
    ASSERT_TRUE(creation);
    EXPECT_EQ(creation->field(0), L"0x00010002") << "JNI 1.2";
    EXPECT_EQ(creation->field(2), L"0") << "ignoreUnrecognized false";
    const std::wstring libraryPath = L"-Djava.library.path=D:\\native;" + launch.application.path() + L"\\;.;" +
                                     environmentVariable(L"PATH") + L";" + launch.runtime.home() + L"\\lib";
    const std::vector<RecordedOption> expected = {
        {libraryPath, false},          {L"-Djava.class.path=C:\\app\\app.jar;", false},
        {L"-Xmx256m", false},          {L"-Dapp.title=My App", false},
        {L"-Dx=1", false},             {L"abort", true},
        {L"exit", true},
    };
    EXPECT_EQ(record.options(), expected);
    ASSERT_TRUE(record.processAgeAtCreation());
    EXPECT_GT(*record.processAgeAtCreation(), 0.0);
    expectNoMisuse(record);
}

TEST(LaunchedVm, WithoutOptionsStillReceivesAbortAndExit) {
    AppSettings settings;
    settings.classPath = L"";  // message 209, and the VM is created all the same
    Launch launch(e2e::applicationScript(), settings);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Java Class Path was not specified in INI file.");
    EXPECT_EQ(outcome.exitCode, 0u);
    const std::vector<RecordedOption> expected = {{L"abort", true}, {L"exit", true}};
    EXPECT_EQ(launch.record().options(), expected);
}

TEST(LaunchedVm, MainReceivesTheArgumentsAsUtf16AndRunsOnTheVmThread) {
    Launch launch;
    const auto outcome =
        launch.run({L"doc.txt", L"\"two words\"", L"\u00FCber", L"\u4E2D\u6587", L"\U0001D11E", L"-nosplash"});
    EXPECT_EQ(outcome.exitCode, 0u);
    const auto record = launch.record();
    const auto arguments = record.mainArguments();
    ASSERT_TRUE(arguments);
    const std::vector<std::optional<std::wstring>> expected = {L"doc.txt",      L"two words",   L"\u00FCber",
                                                               L"\u4E2D\u6587", L"\U0001D11E", L"-nosplash"};
    EXPECT_EQ(*arguments, expected);

    // The library is loaded and the VM destroyed on the main thread; the VM
    // is created and main called on a thread of its own.
    const auto mainThread = record.loadingThread();
    const auto vmThread = record.first("JNI_CreateJavaVM")->threadId;
    EXPECT_NE(vmThread, mainThread);
    EXPECT_EQ(record.first("main")->threadId, vmThread);
    EXPECT_EQ(record.first("DetachCurrentThread")->threadId, vmThread);
    EXPECT_EQ(record.first("JNI_GetDefaultJavaVMInitArgs")->threadId, mainThread);
    EXPECT_EQ(record.first("DestroyJavaVM")->threadId, mainThread);
    EXPECT_LT(position(record, "DetachCurrentThread"), position(record, "DestroyJavaVM"));
    expectNoMisuse(record);
}

TEST(LaunchedVm, EmptyArgumentsGiveMainAnEmptyArray) {
    Launch launch;
    EXPECT_EQ(launch.run().exitCode, 0u);
    const auto arguments = launch.record().mainArguments();
    ASSERT_TRUE(arguments);
    EXPECT_TRUE(arguments->empty());
}

// ---- the main class ----

struct MainClassCase {
    const wchar_t* setting;
    JvmVariant variant;
    testjvm::HelperMode helper;
    bool throughHelper;
};

class MainClassRoute : public testing::TestWithParam<MainClassCase> {};

TEST_P(MainClassRoute, ReachesMainThroughTheHelperWithDotsOrFindClassWithSlashes) {
    Script script = e2e::applicationScript();
    script.helper = GetParam().helper;
    AppSettings settings;
    settings.mainClass = GetParam().setting;
    Launch launch(script, settings, GetParam().variant);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());
    const auto record = launch.record();
    ASSERT_TRUE(record.mainArguments()) << "main was called";
    const auto helper = record.first("checkAndLoadMain");
    if (GetParam().throughHelper) {
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->field(0), L"true");
        EXPECT_EQ(helper->field(1), L"1");
        EXPECT_EQ(helper->field(2), L"com.example.App");
        // Whether the class is there is asked first, the way the helper
        // loads it: the system class loader, without initialising it.
        const auto probe = record.first("Class.forName");
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->field(0), L"com.example.App");
        EXPECT_EQ(probe->field(1), L"false");
        EXPECT_LT(position(record, "Class.forName"), position(record, "checkAndLoadMain"));
        EXPECT_FALSE(record.foundByFindClass(L"com/example/App"));
    } else {
        EXPECT_FALSE(helper);
        EXPECT_TRUE(record.foundByFindClass(L"com/example/App"));
    }
    // The class is initialised once, after the helper has chosen it.
    ASSERT_EQ(record.all("initialise").size(), 1u);
    if (GetParam().throughHelper) {
        EXPECT_LT(position(record, "checkAndLoadMain"), position(record, "initialise"));
    }
    expectNoMisuse(record);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, MainClassRoute,
    testing::Values(MainClassCase{L"com.example.App", JvmVariant::Complete, testjvm::HelperMode::Present, true},
                    MainClassCase{L"com/example/App", JvmVariant::Complete, testjvm::HelperMode::Present, true},
                    MainClassCase{L"com.example.App", JvmVariant::WithoutFindClassFromBootLoader,
                                  testjvm::HelperMode::Present, false},
                    MainClassCase{L"com.example.App", JvmVariant::Complete, testjvm::HelperMode::Missing, false}));

TEST(LaunchedVm, AMissingMainClassShowsMessage215BeforeTheHelperIsAsked) {
    AppSettings settings;
    settings.mainClass = L"com.example.Missing";
    Launch launch(e2e::applicationScript(), settings);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Could not find the main class com/example/Missing.\n");
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    const auto record = launch.record();
    EXPECT_FALSE(record.first("checkAndLoadMain"));
    // The failed lookup is described on standard error.
    EXPECT_EQ(record.printed(L"stderr"),
              L"Exception in thread \"main\" java.lang.ClassNotFoundException: com.example.Missing\r\n");
    expectNoMisuse(record);
}

// A helper that hands back a class without main, and the direct route.
TEST(LaunchedVm, AClassWithoutMainShowsMessage216AndEndsWithMinusOne) {
    for (const JvmVariant variant : {JvmVariant::Complete, JvmVariant::WithoutFindClassFromBootLoader}) {
        SCOPED_TRACE(variant == JvmVariant::Complete ? "through the helper" : "directly");
        Script script = e2e::applicationScript();
        script.hasMain = false;
        Launch launch(script, {}, variant);
        const auto outcome = launch.run();
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_EQ(outcome.boxes[0].text, L"No main method found in specified class.\n");
        EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
        const auto record = launch.record();
        EXPECT_FALSE(record.mainArguments());
        // A JVM leaves NoSuchMethodError pending; it is described as well.
        EXPECT_EQ(record.printed(L"stderr"), L"Exception in thread \"main\" java.lang.NoSuchMethodError: main\r\n");
        expectNoMisuse(record);
    }
}

// A JDK's helper ends the process with System.exit(1) when the class or its
// main cannot be used (Java 17's also for a main that is not public). The
// missing class is found before the helper is asked; the helper's own exit
// is caught in the VM's exit hook, which tells the user and ends with -1.
struct HelperExitCase {
    const wchar_t* mainClass;
    bool hasMain;
    const wchar_t* message;
    bool helperAsked;
};

class HelperThatExitsAsTheJdks : public testing::TestWithParam<HelperExitCase> {};

TEST_P(HelperThatExitsAsTheJdks, NeverEndsTheLaunchSilently) {
    Script script = e2e::applicationScript();
    script.helper = testjvm::HelperMode::ExitOnFailure;
    script.hasMain = GetParam().hasMain;
    AppSettings settings;
    settings.mainClass = GetParam().mainClass;
    Launch launch(script, settings);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, GetParam().message);
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    const auto record = launch.record();
    EXPECT_EQ(record.has("checkAndLoadMain"), GetParam().helperAsked);
    if (GetParam().helperAsked) {
        ASSERT_TRUE(record.first("exit-hook"));
        EXPECT_EQ(record.first("exit-hook")->field(0), L"1");
        EXPECT_FALSE(record.has("exit-hook-returned")) << "the hook ends the process itself";
    } else {
        EXPECT_FALSE(record.has("exit-hook"));
    }
    EXPECT_FALSE(record.has("initialise"));
    expectNoMisuse(record);
}

INSTANTIATE_TEST_SUITE_P(
    MissingClassOrMain, HelperThatExitsAsTheJdks,
    testing::Values(
        HelperExitCase{L"com.example.Missing", true, L"Could not find the main class com/example/Missing.\n", false},
        HelperExitCase{L"com.example.App", false, L"No main method found in specified class.\n", true}));

TEST(LaunchedVm, ASystemExitOfTheApplicationIsNotTakenForTheHelpers) {
    Script script = e2e::applicationScript();
    script.helper = testjvm::HelperMode::ExitOnFailure;
    script.end = testjvm::MainEnd::Exit;
    script.exitCode = 1;
    Launch launch(script);
    const auto outcome = launch.run();
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_TRUE(launch.record().has("exit-hook-returned"));
}

// A JavaFX application class needs no main: the helper answers with its own
// launcher class, whose main starts the application.
TEST(LaunchedVm, AJavaFxApplicationWithoutMainStartsThroughTheHelpersClass) {
    Script script = e2e::applicationScript();
    script.kind = testjvm::MainKind::JavaFx;
    script.hasMain = false;
    script.helper = testjvm::HelperMode::ExitOnFailure;
    Launch launch(script);
    const auto outcome = launch.run({L"doc.txt"});
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.exitCode, 0u);
    const auto record = launch.record();
    ASSERT_TRUE(record.mainArguments());
    EXPECT_EQ(*record.mainArguments(), (std::vector<std::optional<std::wstring>>{L"doc.txt"}));
    const auto call = record.first("CallStaticVoidMethodV");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->field(0), L"sun.launcher.LauncherHelper$FXHelper");
    EXPECT_EQ(call->field(1), L"main");
    expectNoMisuse(record);
}

// The helper loads the class without initialising it; its static
// initialiser runs when main is looked up. What it throws is the
// application's own exception: the exception dialog shows it with "Failure
// Check", and without, it is described on standard error. Either way main is
// never called and the launch ends with -1.
TEST(LaunchedVm, AStaticInitialiserThatThrowsTakesTheExceptionPathAfterTheHelper) {
    Script script = e2e::applicationScript();
    script.initialiserThrows = true;
    Launch launch(script);
    const auto outcome = launch.run();
    EXPECT_TRUE(outcome.boxes.empty()) << "first box: " << testing::PrintToString(outcome.boxes.front().text);
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    const auto record = launch.record();
    EXPECT_FALSE(record.mainArguments());
    const auto initialised = record.first("initialise");
    ASSERT_TRUE(initialised);
    EXPECT_EQ(initialised->field(1), L"exception");
    EXPECT_LT(position(record, "checkAndLoadMain"), position(record, "initialise"));
    EXPECT_EQ(record.printed(L"stderr"),
              L"Exception in thread \"main\" java.lang.ExceptionInInitializerError\r\n"
              L"Caused by: java.lang.IllegalStateException: thrown by the static initialiser\r\n"
              L"\tat com.example.App.<clinit>(App.java:3)\r\n");
    expectNoMisuse(record);
}

// ---- failures of the VM and the library ----

struct CreationFailureCase {
    std::int32_t code;
    const wchar_t* reason;
};

class FailedCreation : public testing::TestWithParam<CreationFailureCase> {};

TEST_P(FailedCreation, ShowsMessage203WithTheReasonAndEndsWithMinusOne) {
    Script script = e2e::applicationScript();
    script.createResult = GetParam().code;
    Launch launch(script);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text,
              std::wstring(L"JNI exception: failed to create the Java VM\nReason: ") + GetParam().reason + L".\n");
    EXPECT_EQ(outcome.boxes[0].caption, L"Error");
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    const auto record = launch.record();
    EXPECT_FALSE(record.has("FindClass")) << "nothing is asked of a VM that was not created";
    EXPECT_FALSE(record.has("DestroyJavaVM"));
}

INSTANTIATE_TEST_SUITE_P(JniCodes, FailedCreation,
                         testing::Values(CreationFailureCase{-1, L"unknown"},
                                         CreationFailureCase{-2, L"thread detached from VM"},
                                         CreationFailureCase{-3, L"JNI version error"},
                                         CreationFailureCase{-4, L"not enough memory"},
                                         CreationFailureCase{-5, L"VM already created"},
                                         CreationFailureCase{-6, L"invalid arguments"},
                                         CreationFailureCase{-7, L""}, CreationFailureCase{1, L""}));

TEST(LaunchedVm, ALibraryThatCannotBeLoadedShowsMessage222) {
    Launch launch;
    const DWORD error = e2e::makeJvmLibraryUnloadable(launch.runtime);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Failed to load Java VM library: " + launch.runtime.jvmLibraryPath() +
                                         L" (errno = " + std::to_wstring(error) + L").\n");
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
}

class LibraryWithoutExport : public testing::TestWithParam<JvmVariant> {};

TEST_P(LibraryWithoutExport, ShowsMessage202With212AndCreatesNoVm) {
    Launch launch(e2e::applicationScript(), {}, GetParam());
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n");
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    const auto record = launch.record();
    EXPECT_TRUE(record.has("load"));
    EXPECT_FALSE(record.has("JNI_CreateJavaVM"));
}

INSTANTIATE_TEST_SUITE_P(Exports, LibraryWithoutExport,
                         testing::Values(JvmVariant::WithoutCreateJavaVm, JvmVariant::WithoutDefaultInitArgs));

// ---- the VM thread's stack ----

struct StackCase {
    const wchar_t* parameters;      // "Virtual Machine Parameters"
    std::int32_t defaultStackSize;  // what the runtime reports as its default
    std::int64_t expected;          // 0: the executable's own default reservation
};

// The stack reservation of the executable's own threads, from its PE header
// (the launcher is built for this test's architecture).
std::int64_t executableStackReserve(const std::wstring& path) {
    const std::string image = testsupport::readFile(path);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image.data() + dos->e_lfanew);
    return static_cast<std::int64_t>(nt->OptionalHeader.SizeOfStackReserve);
}

class VmThreadStack : public testing::TestWithParam<StackCase> {};

TEST_P(VmThreadStack, FollowsXssOrTheRuntimesDefault) {
    Script script = e2e::applicationScript();
    script.defaultStackSize = GetParam().defaultStackSize;
    AppSettings settings;
    settings.runtimeLines = {std::wstring(L"Virtual Machine Parameters=") + GetParam().parameters};
    Launch launch(script, settings);
    EXPECT_EQ(launch.run().exitCode, 0u);
    const auto reserved = launch.record().stackSize();
    ASSERT_TRUE(reserved);
    const std::int64_t expected =
        GetParam().expected ? GetParam().expected : executableStackReserve(launch.application.executable());
    // The size reaches CreateThread as its stack size; the system reserves at
    // least that, rounded up to its granularity.
    EXPECT_GE(*reserved, expected);
    EXPECT_LT(*reserved, expected + 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VmThreadStack,
    testing::Values(StackCase{L"-Xss8m", 1048576, 8 * 1048576},
                    StackCase{L"-Xss16m -Xmx64m", 1048576, 16 * 1048576},
                    StackCase{L"-Xss4m -Xss12m", 1048576, 12 * 1048576},  // the last one wins
                    StackCase{L"-Xss9000k", 0, 9000 * 1024},
                    StackCase{L"-Xmx64m", 6 * 1048576, 6 * 1048576},  // the runtime's default
                    StackCase{L"-Xmx64m", 0, 0},                      // the system's default
                    StackCase{L"-Xss:5k", 0, 0}));                    // unusable: as without

// ---- exit codes ----

TEST(LaunchedVm, SystemExitEndsTheProcessWithItsCodeThroughTheExitHook) {
    for (const std::int32_t code : {7, 0, -5}) {
        Script script = e2e::applicationScript();
        script.end = testjvm::MainEnd::Exit;
        script.exitCode = code;
        Launch launch(script);
        const auto outcome = launch.run();
        EXPECT_EQ(outcome.exitCode, static_cast<std::uint32_t>(code));
        EXPECT_TRUE(outcome.boxes.empty());
        const auto record = launch.record();
        EXPECT_EQ(record.first("exit-hook")->field(0), std::to_wstring(code));
        EXPECT_TRUE(record.has("exit-hook-returned")) << "the hook returns and the VM ends the process";
        EXPECT_FALSE(record.has("DestroyJavaVM"));
    }
}

// Also with a "VM Provider" that admits IBM runtimes: this runtime, taken
// from "JRE Path", is not known to be one, and its VM thread returns.
TEST(LaunchedVm, TheProcessWaitsForANonDaemonThreadThenExitsWithZero) {
    for (const wchar_t* provider : {L"", L"any", L"favor_ibm"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(provider)));
        Script script = e2e::applicationScript();
        script.threadMilliseconds = 1500;
        AppSettings settings;
        settings.runtimeLines = {std::wstring(L"VM Provider=") + provider};
        Launch launch(script, settings);
        const auto outcome = launch.run({}, std::chrono::seconds(20));
        EXPECT_EQ(outcome.exitCode, 0u);
        const auto record = launch.record();
        // main returned, the VM thread detached, DestroyJavaVM began while the
        // application's thread still ran, and returned only after it ended.
        EXPECT_LT(position(record, "main"), position(record, "DestroyJavaVM"));
        EXPECT_EQ(record.first("DestroyJavaVM")->field(0), L"1");
        EXPECT_LT(position(record, "DestroyJavaVM"), position(record, "app-thread-end"));
        EXPECT_LT(position(record, "app-thread-end"), position(record, "DestroyJavaVM-returned"));
        EXPECT_EQ(record.first("detach-process")->field(0), L"exit");
    }
}

// Only the settings "VM Provider" = "ibm" tell that a runtime outside the
// registry is an IBM one: its VM thread stays after main, so the process
// ends only when the VM ends it (here not at all, until it is stopped).
TEST(LaunchedVm, WithOnlyIbmRuntimesAdmittedTheVmThreadStaysAfterMain) {
    AppSettings settings;
    settings.runtimeLines = {L"VM Provider=ibm"};
    Launch launch(e2e::applicationScript(), settings);
    const auto outcome = launch.run({}, std::chrono::seconds(3));
    EXPECT_FALSE(outcome.exitCode) << "the process ended by itself";
    const auto record = launch.record();
    EXPECT_TRUE(record.mainArguments());
    EXPECT_FALSE(record.has("DetachCurrentThread"));
}

TEST(LaunchedVm, AnExceptionWithoutFailureCheckEndsAsANormalReturn) {
    Script script = e2e::applicationScript();
    script.end = testjvm::MainEnd::Throw;
    script.stackTrace = L"java.lang.IllegalStateException: ignored\n\tat com.example.App.main(App.java:3)";
    AppSettings settings;
    settings.applicationLines = {L"Failure Check=no"};
    Launch launch(script, settings);
    const auto outcome = launch.run();
    EXPECT_TRUE(outcome.boxes.empty()) << "no dialog";
    EXPECT_EQ(outcome.exitCode, 0u);
    // The thread leaves the VM with the exception pending; the VM prints it.
    EXPECT_EQ(launch.record().printed(L"stderr"),
              L"Exception in thread \"main\" java.lang.IllegalStateException: ignored\r\n"
              L"\tat com.example.App.main(App.java:3)\r\n");
}

TEST(LaunchedVm, AnExceptionWithoutStackTraceShowsNoDialogAndEndsWithZero) {
    Script script = e2e::applicationScript();
    script.end = testjvm::MainEnd::Throw;
    AppSettings settings;
    settings.applicationLines = {L"Failure Check=Yes"};
    Launch launch(script, settings);
    const auto outcome = launch.run();
    EXPECT_TRUE(outcome.boxes.empty());
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(launch.record().has("printStackTrace")) << "the trace was asked for";
}

TEST(LaunchedVm, AFailingDetachMakesTheRunEndWithMinusOne) {
    Script script = e2e::applicationScript();
    script.detachResult = -2;  // JNI_EDETACHED
    Launch launch(script);
    EXPECT_EQ(launch.run().exitCode, 0xFFFFFFFFu);
    EXPECT_TRUE(launch.record().mainArguments()) << "main ran";
}

// ---- redirection ----

TEST(LaunchedVm, RedirectsOutputAndErrorIntoFilesTruncatedOrAppended) {
    testsupport::TempFolder logs{L"logs"};
    const std::wstring out = logs / L"out.log";
    const std::wstring err = logs / L"new\\err.log";  // its folder is created
    testsupport::writeFile(out, "old\r\n");
    Script script = e2e::applicationScript();
    script.printToOut = L"hello \u00E9";
    script.printToErr = L"trouble";
    AppSettings settings;
    settings.applicationLines = {L"Output File=" + out, L"Output Append=yes", L"Error File=" + err,
                                 L"Error Append=Yes"};
    Launch launch(script, settings);
    EXPECT_EQ(launch.run().exitCode, 0u);
    EXPECT_EQ(testsupport::readFile(out), "old\r\nhello \xC3\xA9\r\n");
    EXPECT_EQ(testsupport::readFile(err), "trouble\r\n");

    const auto record = launch.record();
    const auto streams = record.all("FileOutputStream");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].field(0), out);
    EXPECT_EQ(streams[0].field(1), L"true");
    EXPECT_EQ(streams[1].field(0), err);
    EXPECT_EQ(streams[1].field(1), L"false") << "\"Yes\" is not \"yes\"";
    EXPECT_LT(position(record, "System.setErr"), position(record, "main"));
    EXPECT_EQ(record.first("System.setOut")->threadId, record.first("JNI_CreateJavaVM")->threadId);
    expectNoMisuse(record);
}

// The names a vendor writes for an application under C:\Program Files: a
// per-user folder named by an environment reference, and a date stamp
// between two "%" as well. The reference is expanded first; the stamp is then
// the text between the first and the last "%" left, and the folders on the
// way are made. Both files share the date of the launch.
TEST(LaunchedVm, OutputFilesInAPerUserFolderNamedByTheEnvironmentWithADateStamp) {
    testsupport::TempFolder localAppData{L"localappdata"};
    Script script = e2e::applicationScript();
    script.printToOut = L"hello";
    script.printToErr = L"trouble";
    AppSettings settings;
    settings.applicationLines = {L"Output File=%LOCALAPPDATA%\\Photo Viewer\\logs\\out-%yyyy-MM-dd%.log",
                                 L"Error File=%LOCALAPPDATA%\\Photo Viewer\\logs\\err-%yyyy-MM-dd%.log"};
    Launch launch(script, settings);
    auto options = launch.application.launchOptions();
    options.environment[L"LOCALAPPDATA"] = localAppData.path();

    const auto today = [] {
        wchar_t date[64] = {};
        GetDateFormatW(LOCALE_USER_DEFAULT, 0, nullptr, L"yyyy-MM-dd", date, 64);
        return std::wstring(date);
    };
    const std::wstring dayBefore = today();
    EXPECT_EQ(e2e::runAnsweringBoxes(options).exitCode, 0u);
    const std::wstring dayAfter = today();

    const std::wstring logs = localAppData / L"Photo Viewer\\logs";
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((logs + L"\\*.log").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE) << "no log file in the per-user folder";
    do names.emplace_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    const std::wstring day = names[0].substr(4, 10);
    EXPECT_TRUE(day == dayBefore || day == dayAfter) << testsupport::utf8(names[0]);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"err-" + day + L".log", L"out-" + day + L".log"}));
    EXPECT_EQ(testsupport::readFile(logs + L"\\out-" + day + L".log"), "hello\r\n");
    EXPECT_EQ(testsupport::readFile(logs + L"\\err-" + day + L".log"), "trouble\r\n");
}

// Started from another folder: with "Override WorkingDir" the launcher works
// in its own folder, where a relative output file is then written; without,
// in the folder it was started from. A relative class path entry is the
// launcher's folder's in either case.
TEST(LaunchedVm, OverrideWorkingDirMakesRelativeNamesTheExecutablesFolders) {
    for (const bool overrideWorkingDir : {true, false}) {
        SCOPED_TRACE(overrideWorkingDir ? "Override WorkingDir=Yes" : "without Override WorkingDir");
        Script script = e2e::applicationScript();
        script.printToOut = L"hello";
        AppSettings settings;
        settings.classPath = L"lib\\*.jar";
        settings.applicationLines = {L"Output File=logs\\out.log"};
        if (overrideWorkingDir) settings.applicationLines.push_back(L"Override WorkingDir=Yes");
        Launch launch(script, settings);
        testsupport::TempFolder elsewhere{L"elsewhere"};
        for (const std::wstring& folder : {launch.application.path(), elsewhere.path()}) {
            testsupport::writeFile(folder + L"\\lib\\" + (folder == elsewhere.path() ? L"other.jar" : L"app.jar"), "");
            testsupport::makeFolders(folder + L"\\logs");
        }
        auto options = launch.application.launchOptions();
        options.workingDirectory = elsewhere.path();
        EXPECT_EQ(e2e::runAnsweringBoxes(options).exitCode, 0u);

        const std::wstring used = overrideWorkingDir ? launch.application.path() : elsewhere.path();
        const std::wstring unused = overrideWorkingDir ? elsewhere.path() : launch.application.path();
        EXPECT_EQ(testsupport::readFile(used + L"\\logs\\out.log"), "hello\r\n");
        EXPECT_FALSE(testsupport::fileExists(unused + L"\\logs\\out.log"));
        const auto vmOptions = launch.record().options();
        ASSERT_FALSE(vmOptions.empty());
        EXPECT_EQ(vmOptions[0].text, L"-Djava.class.path=" + launch.application.path() + L"\\lib\\app.jar;");
    }
}

TEST(LaunchedVm, AnOutputFileThatCannotBeOpenedIsDescribedOnTheRedirectedError) {
    testsupport::TempFolder logs{L"logs"};
    const std::wstring err = logs / L"err.log";
    const std::wstring out = L"no such folder\\out.log";  // relative: its first folder is not created
    Script script = e2e::applicationScript();
    script.printToOut = L"lost";
    AppSettings settings;
    settings.applicationLines = {L"Error File=" + err, L"Output File=" + out};
    Launch launch(script, settings);
    auto options = launch.application.launchOptions();
    options.workingDirectory = logs.path();  // where the relative name is looked for
    EXPECT_EQ(e2e::runAnsweringBoxes(options).exitCode, 0u);
    // Output is redirected first, so its failure goes to the error stream
    // that still is the process's own.
    const auto record = launch.record();
    EXPECT_EQ(record.printed(L"stderr").rfind(L"Exception in thread \"main\" java.io.FileNotFoundException: " + out, 0),
              0u);
    EXPECT_EQ(record.printed(L"stdout"), L"lost\r\n") << "System.out stays as it was";
    EXPECT_EQ(testsupport::readFile(err), "");
    EXPECT_TRUE(record.mainArguments()) << "the launch goes on";
}

} // namespace
