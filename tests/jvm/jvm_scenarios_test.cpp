// The VM hosting code against every real HotSpot installed under
// /usr/lib/jvm: each case runs jvm_scenario in a process of its own.
#include "scenario_runner.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using namespace jvmtest;

constexpr int kRunPhaseFailed = 255;      // -1, as Linux keeps its low 8 bits
constexpr int kSystemExitMinusOne = 255;  // likewise

const std::vector<Jdk>& jdks() {
    static const std::vector<Jdk> found = installedJdks();
    return found;
}

// Says which runtimes the cases below ran against.
class ReportJdks : public testing::Environment {
public:
    void SetUp() override {
        std::printf("Real JVMs under test (%zu):\n", jdks().size());
        for (const Jdk& jdk : jdks()) std::printf("  %s  %s\n", jdk.name.c_str(), jdk.libjvm.c_str());
    }
};
const auto* const reportJdks = testing::AddGlobalTestEnvironment(new ReportJdks);

TEST(InstalledJdks, AtLeastOneRealJvmIsPresent) {
    ASSERT_FALSE(jdks().empty()) << "no /usr/lib/jvm/*/lib/server/libjvm.so: nothing runs against a real VM";
}

class RealJvm : public testing::TestWithParam<Jdk> {
protected:
    // Flags common to every scenario: the runtime, the class path, the main class.
    std::vector<std::string> launch(const std::string& mainClass, std::vector<std::string> more = {}) const {
        std::vector<std::string> flags{"--jvm", GetParam().libjvm, "--main", mainClass,
                                       "--option", "-Djava.class.path=" SCENARIO_CLASSES};
        flags.insert(flags.end(), more.begin(), more.end());
        return flags;
    }
    static std::vector<std::string> property(const std::string& name, const std::string& path) {
        return {"--option", "-Dscenario." + name + "=" + path};
    }
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    static void expectNoMessageBox(const ScenarioResult& result) {
        EXPECT_TRUE(result.messageBoxes.empty()) << "first box: " << result.messageBoxes.front();
    }

    TemporaryFolder folder;
};

// ---- arguments and the routes to the main class ----

struct ArgumentCase {
    const char* utf8;
    const char* codeUnits;  // what main must receive
};

TEST_P(RealJvm, MainReceivesTheArgumentsExactly) {
    const std::vector<ArgumentCase> cases = {
        {"plain", "0070 006c 0061 0069 006e"},
        {"", ""},
        {"two words", "0074 0077 006f 0020 0077 006f 0072 0064 0073"},
        {"q\"uote\\", "0071 0022 0075 006f 0074 0065 005c"},
        {"-nosplash", "002d 006e 006f 0073 0070 006c 0061 0073 0068"},
        {"caf\xC3\xA9", "0063 0061 0066 00e9"},                                 // Latin-1
        {"\xCE\xA9\xE2\x9C\x93\xE6\x97\xA5", "03a9 2713 65e5"},                 // no 8-bit code page holds these
        {"\xF0\x9F\x98\x80x\xF0\x90\x8D\x88", "d83d de00 0078 d800 df48"},      // beyond the BMP
    };
    std::vector<std::string> flags = join(launch("scenario/RecordArguments"),
                                          join(property("count", folder / "count"), property("arguments", folder / "arguments")));
    flags.push_back("--");
    std::string expected;
    for (const auto& c : cases) {
        flags.push_back(c.utf8);
        expected += std::string(c.codeUnits) + "\n";
    }
    const auto result = runScenario(flags);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    expectNoMessageBox(result);
    EXPECT_EQ(readFile(folder / "count"), std::to_string(cases.size()));
    EXPECT_EQ(readFile(folder / "arguments"), expected);
}

TEST_P(RealJvm, EmptyArgumentsGiveAnEmptyArray) {
    const auto result = runScenario(join(launch("scenario/RecordArguments"),
                                         join(property("count", folder / "count"), property("arguments", folder / "arguments"))));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(folder / "count"), "0");
    EXPECT_EQ(readFile(folder / "arguments"), "");
}

TEST_P(RealJvm, BothRoutesTakeAMainClassWrittenWithDotsOrSlashes) {
    for (const char* mainClass : {"scenario/RecordArguments", "scenario.RecordArguments"}) {
        for (const bool bootLoader : {true, false}) {
            SCOPED_TRACE(std::string(mainClass) + (bootLoader ? " through the boot loader" : " directly"));
            const std::string count = folder / "count";
            std::remove(count.c_str());
            auto flags = join(launch(mainClass), property("count", count));
            if (!bootLoader) flags.push_back("--no-boot-loader");
            const auto result = runScenario(flags);
            EXPECT_EQ(result.exitCode, 0) << result.error;
            expectNoMessageBox(result);
            EXPECT_EQ(readFile(count), "0");
        }
    }
}

TEST_P(RealJvm, DirectRouteReportsAMissingClassAndAMissingMain) {
    {
        const auto result = runScenario(join(launch("scenario/Missing"), {"--no-boot-loader"}));
        EXPECT_EQ(result.exitCode, kRunPhaseFailed);
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{"Could not find the main class scenario/Missing.\n"});
        EXPECT_NE(result.error.find("java.lang.NoClassDefFoundError: scenario/Missing"), std::string::npos) << result.error;
    }
    {
        const auto result = runScenario(join(launch("scenario/NoMain"), {"--no-boot-loader"}));
        EXPECT_EQ(result.exitCode, kRunPhaseFailed);
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{"No main method found in specified class.\n"});
        EXPECT_NE(result.error.find("java.lang.NoSuchMethodError"), std::string::npos) << result.error;
    }
}

// The runtime's launcher helper ends the process itself (System.exit(1)) when
// it cannot use the class, with only a line on standard error. The launcher
// asks whether the class is there before the helper runs, and the helper's
// own exit is caught: the user is told which of the two is missing, and the
// process ends with -1.
TEST_P(RealJvm, HelperRouteReportsAMissingClassAndAMissingMain) {
    const struct {
        const char* mainClass;
        const char* message;
        const char* printed;
    } cases[] = {{"scenario/Missing", "Could not find the main class scenario/Missing.\n",
                  "java.lang.ClassNotFoundException: scenario.Missing"},
                 {"scenario/NoMain", "No main method found in specified class.\n",
                  "Error: Main method not found in class scenario.NoMain"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainClass);
        const auto result = runScenario(launch(c.mainClass));
        EXPECT_EQ(result.exitCode, kRunPhaseFailed) << result.error;
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{c.message});
        EXPECT_NE(result.error.find(c.printed), std::string::npos) << result.error;
    }
}

// The VM's own checker finds nothing to say about the route through the
// runtime's launcher helper: every call that may throw is followed by a look
// at the exception, whether the class and its main are there or not.
TEST_P(RealJvm, HelperRouteIsQuietUnderTheVmsJniChecks) {
    const struct {
        const char* mainClass;
        int exitCode;
    } cases[] = {{"scenario/RecordArguments", 0}, {"scenario/Missing", kRunPhaseFailed}, {"scenario/NoMain", kRunPhaseFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainClass);
        const auto result = runScenario(launch(c.mainClass, {"--option", "-Xcheck:jni"}));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.error;
        for (const std::string* stream : {&result.output, &result.error})
            EXPECT_EQ(stream->find("WARNING"), std::string::npos) << *stream;
    }
}

// Java 17's helper rejects a main that is not public by ending the process;
// from Java 25 on it accepts one that is not private. Either way the user is
// never left with a process that ended silently.
TEST_P(RealJvm, NonPublicMainIsRunOrReportedAsTheRuntimesHelperDecides) {
    ASSERT_GT(GetParam().feature, 0) << "no JAVA_VERSION in the release file of " << GetParam().libjvm;
    const std::string ran = folder / "main";
    const auto result = runScenario(join(launch("scenario.PackagePrivateMain"), property("main", ran)));
    if (GetParam().feature >= 25) {
        EXPECT_EQ(result.exitCode, 0) << result.error;
        expectNoMessageBox(result);
        EXPECT_EQ(readFile(ran), "main ran");
    } else {
        EXPECT_EQ(result.exitCode, kRunPhaseFailed) << result.error;
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{"No main method found in specified class.\n"});
        EXPECT_EQ(readFile(ran), "");
    }
}

// The helper loads the class without initialising it; its static initialiser
// runs when main is looked up, after the helper, and what it throws is the
// application's own exception: printed on standard error, or shown in the
// exception dialog with "Failure Check". Never "Could not find the main class".
TEST_P(RealJvm, StaticInitialiserRunsAfterTheHelperAndItsExceptionTakesMainsPath) {
    for (const bool failureCheck : {false, true}) {
        SCOPED_TRACE(failureCheck ? "with Failure Check" : "without Failure Check");
        const std::string order = folder / "order";
        const std::string ran = folder / "main";
        std::remove(order.c_str());
        auto flags = join(launch("scenario.InitFails", {"--option", "--add-opens=java.base/sun.launcher=ALL-UNNAMED"}),
                          join(property("order", order), property("main", ran)));
        if (failureCheck) flags.push_back("--failure-check");
        const auto result = runScenario(flags);
        EXPECT_EQ(result.exitCode, kRunPhaseFailed) << result.error;
        expectNoMessageBox(result);
        EXPECT_EQ(readFile(order), "after the helper");
        EXPECT_EQ(readFile(ran), "");
        if (failureCheck) {
            // The host has no desktop: the dialog is asked for, cannot be
            // created, and that means Stop.
            EXPECT_NE(result.error.find("[dialog 231]"), std::string::npos) << result.error;
        } else {
            EXPECT_EQ(result.error.find("[dialog"), std::string::npos) << result.error;
            EXPECT_NE(result.error.find("java.lang.ExceptionInInitializerError"), std::string::npos) << result.error;
            EXPECT_NE(result.error.find("thrown by the static initialiser"), std::string::npos) << result.error;
        }
    }
}

// A subclass of javafx.application.Application needs no main: with JavaFX in
// the boot layer the helper answers with its own launcher class, whose main
// starts the application. Here start() records that it ran and ends the
// platform at once, on a virtual display of the test's own.
TEST_P(RealJvm, JavaFxApplicationWithoutMainIsStartedByTheHelper) {
    ASSERT_STRNE(OPENJFX_MODULES, "") << "openjfx is not installed (tools/install-dependencies.sh installs it)";
    const VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const std::string started = folder / "started";
    const std::vector<std::string> flags{
        "--jvm", GetParam().libjvm, "--main", "scenariofx.NoMainApplication",
        "--option", "-Djava.class.path=" FX_SCENARIO_CLASSES,
        "--option", "--module-path=" OPENJFX_MODULES,
        "--option", "--add-modules=javafx.graphics",
        "--option", "-Djava.library.path=" OPENJFX_NATIVE,
        "--option", "-Dprism.order=sw",
        "--option", "-Dscenario.started=" + started};
    const auto result = runScenario(flags, {{"DISPLAY", display.name()}});
    EXPECT_EQ(result.exitCode, 0) << result.error;
    expectNoMessageBox(result);
    EXPECT_EQ(readFile(started), "started") << result.error;
}

// ---- how the process ends ----

TEST_P(RealJvm, SystemExitEndsTheProcessWithItsCode) {
    const auto result = runScenario(launch("scenario/ExitSeven"));
    EXPECT_EQ(result.exitCode, 7) << result.error;
}

TEST_P(RealJvm, UncaughtExceptionWithoutFailureCheckEndsWithZero) {
    const auto result = runScenario(launch("scenario/ThrowFromMain"));
    EXPECT_EQ(result.exitCode, 0) << result.error;
    expectNoMessageBox(result);
    // Detaching the thread hands the exception to the VM's uncaught-exception handler.
    EXPECT_NE(result.error.find("java.lang.IllegalStateException"), std::string::npos) << result.error;
}

TEST_P(RealJvm, UncaughtExceptionWithFailureCheckStopsWhenNoDialogCanBeShown) {
    // The host has no desktop, so the dialog cannot be created: that means Stop.
    const auto result = runScenario(join(launch("scenario/ThrowFromMain"), {"--failure-check"}));
    EXPECT_EQ(result.exitCode, kSystemExitMinusOne) << result.error;
}

TEST_P(RealJvm, ExceptionWithoutStackTraceTextShowsNoDialogAndGoesOn) {
    const auto result = runScenario(join(launch("scenario/SilentThrowable"), {"--failure-check"}));
    EXPECT_EQ(result.exitCode, 0) << result.error;
}

TEST_P(RealJvm, StackTraceTextEqualsWhatPrintStackTracePrints) {
    const std::string trace = folder / "trace";
    // In the C locale a runtime before Java 18 encodes its default streams
    // as ASCII: the trace must not pass through that encoding.
    const auto result = runScenario(join(launch("scenario/ThrowFromMain", {"--stack-trace-to", trace}),
                                         property("expected", folder / "expected")),
                                    {{"LC_ALL", "C"}, {"LANG", "C"}});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const std::string expected = readFile(folder / "expected");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFile(trace), expected);
    // The message's characters beyond Latin-1 and the BMP, and its U+0000, made it.
    EXPECT_NE(expected.find("03a9 03bc 03ad 03b3 03b1 0020 2713 0020 d83d de00 0020 0000"), std::string::npos);
}

TEST_P(RealJvm, TeardownWaitsForANonDaemonThreadThatOutlivesMain) {
    const std::string done = folder / "done";
    const auto result = runScenario(join(launch("scenario/LingeringThread"), property("done", done)));
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(done), "done");
    EXPECT_NE(result.error.find("[scenario] VM after the run phase: alive"), std::string::npos) << result.error;
}

TEST_P(RealJvm, ServiceDestroysItsVmOnTheVmThread) {
    const std::string done = folder / "done";
    const auto result = runScenario(join(launch("scenario/LingeringThread", {"--service"}), property("done", done)));
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(done), "done");
    EXPECT_NE(result.error.find("[scenario] VM after the run phase: none"), std::string::npos) << result.error;
}

TEST_P(RealJvm, WithAnIbmRuntimeTheVmThreadNeverReturns) {
    // main returns at once; a daemon thread calls System.exit(3) a little later.
    const auto ordinary = runScenario(launch("scenario/DaemonExit"));
    EXPECT_EQ(ordinary.exitCode, 0) << "the teardown does not wait for daemon threads\n" << ordinary.error;
    const auto ibm = runScenario(join(launch("scenario/DaemonExit"), {"--ibm"}));
    EXPECT_EQ(ibm.exitCode, 3) << ibm.error;
}

// "VM Provider" = "any" admits IBM runtimes, but this one is HotSpot: the
// process ends once the application's last non-daemon thread has ended, as
// when a window's application closes its last window without System.exit.
TEST_P(RealJvm, AHotSpotRuntimeAdmittedWithIbmOnesEndsWithItsLastThread) {
    const std::string done = folder / "done";
    const auto result = runScenario(join(launch("scenario/LingeringThread", {"--admit-ibm"}), property("done", done)));
    EXPECT_FALSE(result.timedOut) << "the process did not end";
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(done), "done");
}

// ---- the VM thread ----

TEST_P(RealJvm, VmThreadGetsTheRuntimesDefaultStackAndRunsMain) {
    const std::string thread = folder / "thread";
    const auto result = runScenario(join(launch("scenario/RecordArguments"), property("thread", thread)));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(thread), "other");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(result.error, size, std::regex("vmThreadStackSize=(\\d+)"))) << result.error;
    EXPECT_GT(std::stoll(size[1]), 0) << "the runtime reports a default stack size";
}

TEST_P(RealJvm, WithoutAThreadTheApplicationRunsOnTheCallingThread) {
    const std::string thread = folder / "thread";
    // No thread can have a stack of 2^62 bytes.
    const auto result = runScenario(
        join(launch("scenario/RecordArguments", {"--stack-size", "0x4000000000000000"}), property("thread", thread)));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(thread), "first");
}

TEST_P(RealJvm, UnknownOptionFailsTheCreationWithMessage203) {
    const auto result = runScenario(launch("scenario/RecordArguments", {"--option", "-XX:+NoSuchOptionAnywhere"}));
    EXPECT_EQ(result.exitCode, kRunPhaseFailed);
    ASSERT_EQ(result.messageBoxes.size(), 1u) << result.error;
    EXPECT_TRUE(std::regex_match(result.messageBoxes[0],
                                 std::regex("JNI exception: failed to create the Java VM\nReason: "
                                            "(unknown|invalid arguments)\\.\n")))
        << result.messageBoxes[0];
}

// ---- redirection ----

TEST_P(RealJvm, RedirectionWritesWhatTheProgramPrinted) {
    const std::string out = folder / "out.log";
    const std::string err = folder / "err.log";
    const auto result = runScenario(launch("scenario/PrintToStreams", {"--option", "-Dfile.encoding=UTF-8", "--output", out,
                                                                        "--error", err, "--", "A"}));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(out), "out line A caf\xC3\xA9\n");
    EXPECT_EQ(readFile(err), "err line A\n");
    EXPECT_EQ(result.output.find("out line"), std::string::npos) << "printed to the original stream too";
    EXPECT_EQ(result.error.find("err line"), std::string::npos);
}

TEST_P(RealJvm, RedirectionAppendsOnlyWhenAsked) {
    const std::string out = folder / "out.log";
    const std::string err = folder / "err.log";
    writeFile(out, "earlier output\n");
    writeFile(err, "earlier error\n");
    const auto result = runScenario(
        launch("scenario/PrintToStreams", {"--output", out, "--output-append", "--error", err, "--", "B"}));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(out).rfind("earlier output\nout line B caf", 0), 0u) << readFile(out);
    EXPECT_EQ(readFile(err), "err line B\n");
}

TEST_P(RealJvm, RedirectionIntoAMissingFolderIsPrintedAndTheProgramRunsOn) {
    const std::string out = folder / "missing/out.log";
    const auto result = runScenario(launch("scenario/PrintToStreams", {"--output", out, "--", "C"}));
    EXPECT_EQ(result.exitCode, 0) << result.error;
    expectNoMessageBox(result);
    EXPECT_NE(result.error.find("java.io.FileNotFoundException"), std::string::npos) << result.error;
    EXPECT_NE(result.output.find("out line C"), std::string::npos) << "System.out stays as it was";
    EXPECT_NE(result.error.find("err line C"), std::string::npos);
}

TEST_P(RealJvm, StampThatCannotBeFormattedLeavesTheNameWithoutIt) {
    // The host has no formatter for Windows time pictures: the stamp goes.
    const auto result = runScenario(launch("scenario/PrintToStreams", {"--output", folder / "out-%HH-mm%.log", "--", "D"}));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(readFile(folder / "out-.log").rfind("out line D", 0), 0u);
}

// ---- single-instance requests ----

// One line of SecondaryCalls: the form called, the live Java threads, the
// arguments as code units.
struct SecondaryCall {
    std::string form;
    int liveThreads = 0;
    std::string arguments;
};

std::vector<SecondaryCall> secondaryCalls(const std::string& path) {
    std::vector<SecondaryCall> calls;
    std::istringstream lines(readFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab = line.find('\t');
        const auto second = line.find('\t', tab + 1);
        calls.push_back({line.substr(0, tab), std::stoi(line.substr(tab + 1, second - tab - 1)), line.substr(second + 1)});
    }
    return calls;
}

// What the scenario printed about its dispatches.
struct DispatchFigures {
    int dispatches = -1, served = -1, answers = -1;
    std::string answer, same;
    int threadsBefore = -1, threadsAfter = -1;
};

DispatchFigures dispatchFigures(const std::string& output) {
    DispatchFigures figures;
    std::smatch match;
    if (std::regex_search(output, match,
                          std::regex(R"(dispatches=(\d+) served=(\d+) answers=(\d+) answer=(\S+) same=(\S+))"))) {
        figures.dispatches = std::stoi(match[1]);
        figures.served = std::stoi(match[2]);
        figures.answers = std::stoi(match[3]);
        figures.answer = match[4];
        figures.same = match[5];
    }
    if (std::regex_search(output, match, std::regex(R"(threads before=(\d+) after=(\d+))"))) {
        figures.threadsBefore = std::stoi(match[1]);
        figures.threadsAfter = std::stoi(match[2]);
    }
    return figures;
}

std::vector<std::string> dispatch(int count, const std::vector<std::string>& forwarded) {
    std::vector<std::string> flags{"--dispatches", std::to_string(count)};
    for (const auto& argument : forwarded) {
        flags.push_back("--forward");
        flags.push_back(argument);
    }
    return flags;
}

// Both forms of secondaryMain, each called on a thread attached for the
// request with the forwarded arguments, answering as they should.
TEST_P(RealJvm, DispatchCallsEitherFormOfSecondaryMainWithTheArguments) {
    const struct {
        const char* mainClass;
        const char* form;
        const char* answer;
    } cases[] = {
        {"scenario/SecondaryInt", "int", "7001"},  // 7000 and the number of arguments read
        {"scenario/SecondaryVoid", "void", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainClass);
        const std::string calls = folder / (std::string(c.form) + ".calls");
        const auto result = runScenario(join(join(launch(c.mainClass), property("calls", calls)),
                                             dispatch(1, {"doc.txt", "", "\xCE\xA9\xF0\x9F\x98\x80"})));
        ASSERT_EQ(result.exitCode, 0) << result.error;
        const auto figures = dispatchFigures(result.output);
        EXPECT_EQ(figures.served, 1) << result.output << result.error;
        EXPECT_EQ(figures.answers, 1);
        EXPECT_EQ(figures.answer, c.answer);
        const auto recorded = secondaryCalls(calls);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].form, c.form);
        // Framing as the area gives it: an empty argument ends the list.
        EXPECT_EQ(recorded[0].arguments, "0064 006f 0063 002e 0074 0078 0074");
    }
    // The first argument empty keeps the others; characters beyond the BMP
    // and outside the 8-bit code pages arrive as their UTF-16 units.
    const std::string calls = folder / "more.calls";
    const auto result = runScenario(join(join(launch("scenario/SecondaryInt"), property("calls", calls)),
                                         dispatch(1, {"", "\xCE\xA9\xF0\x9F\x98\x80"})));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(dispatchFigures(result.output).answer, "7002");
    ASSERT_EQ(secondaryCalls(calls).size(), 1u);
    EXPECT_EQ(secondaryCalls(calls)[0].arguments, ",03a9 d83d de00");
}

TEST_P(RealJvm, ARequestThatCannotBeServedIsNotAnswered) {
    const struct {
        const char* mainClass;
        int served;
        int answers;
        const char* printed;
    } cases[] = {
        // No secondaryMain: neither form is found, nothing is called.
        {"scenario/RecordArguments", 0, 0, "java.lang.NoSuchMethodError"},
        // A void secondaryMain has answered before it threw.
        {"scenario/SecondaryThrows", 0, 1, "java.lang.IllegalStateException: secondaryMain failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainClass);
        const auto result = runScenario(join(launch(c.mainClass), dispatch(1, {"x"})));
        ASSERT_EQ(result.exitCode, 0) << result.error;
        const auto figures = dispatchFigures(result.output);
        EXPECT_EQ(figures.dispatches, 1) << result.output;
        EXPECT_EQ(figures.served, c.served);
        EXPECT_EQ(figures.answers, c.answers);
        EXPECT_NE(result.error.find(c.printed), std::string::npos) << result.error;
    }
}

struct LocalReferenceFigures {
    int threads = -1;
    long most = -1;
    long total = -1;
};

LocalReferenceFigures localReferenceFigures(const std::string& output) {
    LocalReferenceFigures figures;
    std::smatch match;
    if (std::regex_search(output, match, std::regex(R"(left at detach: threads=(\d+) most=(\d+) total=(\d+))"))) {
        figures.threads = std::stoi(match[1]);
        figures.most = std::stol(match[2]);
        figures.total = std::stol(match[3]);
    }
    return figures;
}

// 1,000 dispatches of 250 arguments each, under -Xcheck:jni and behind a VM
// that counts each dispatch thread's local references: every thread
// detaches with none left (a reference kept per argument would leave 250),
// the checker stays quiet, and no thread stays behind, neither in the VM
// nor in the process.
TEST_P(RealJvm, AThousandDispatchesLeaveNoLocalReferenceAndNoThread) {
    const std::vector<std::string> forwarded(250, "a");
    const std::string calls = folder / "calls";
    const auto result = runScenario(join(join(launch("scenario/SecondaryInt", {"--option", "-Xcheck:jni", "--count-local-references"}),
                                              property("calls", calls)),
                                         dispatch(1000, forwarded)));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const auto figures = dispatchFigures(result.output);
    EXPECT_EQ(figures.served, 1000) << result.output << result.error;
    EXPECT_EQ(figures.answers, 1000);
    EXPECT_EQ(figures.answer, "7250");
    EXPECT_EQ(figures.same, "yes");
    const auto references = localReferenceFigures(result.output);
    EXPECT_EQ(references.threads, 1000) << result.output;
    EXPECT_EQ(references.total, 0) << "local references left by the dispatch threads";
    for (const std::string* stream : {&result.output, &result.error}) {
        EXPECT_EQ(stream->find("WARNING"), std::string::npos) << *stream;
        EXPECT_EQ(stream->find("FATAL ERROR"), std::string::npos) << *stream;
    }
    const auto recorded = secondaryCalls(calls);
    ASSERT_EQ(recorded.size(), 1000u);
    // Each dispatch thread was attached during its call and is gone after it.
    EXPECT_EQ(recorded.front().liveThreads, recorded.back().liveThreads);
    std::printf("OS threads of the process: %d before the dispatches, %d after them\n", figures.threadsBefore,
                figures.threadsAfter);
    EXPECT_LT(figures.threadsAfter - figures.threadsBefore, 100) << "the VM starts a few threads of its own, not one a dispatch";
}

// The counting above can fail: a thread that keeps its references is caught.
TEST_P(RealJvm, AThreadThatKeepsItsLocalReferencesIsCaught) {
    const auto result = runScenario(join(launch("scenario/SecondaryInt", {"--option", "-Xcheck:jni", "--no-boot-loader"}),
                                         {"--count-local-references", "--leak-local-references", "250"}));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const auto references = localReferenceFigures(result.output);
    EXPECT_EQ(references.threads, 1);
    EXPECT_EQ(references.most, 250);
    // Runtimes up to Java 17 also warn of it under -Xcheck:jni; later ones no
    // longer count an attached thread's references.
    std::printf("-Xcheck:jni of this runtime %s the 250 references\n",
                result.output.find("WARNING: JNI local refs") != std::string::npos ? "reported" : "did not report");
}

// ---- the console form, beside the java command ----

// The java command of the JDK whose library this is: <home>/bin/java.
std::string javaCommand(const Jdk& jdk) {
    return (std::filesystem::path(jdk.libjvm).parent_path().parent_path().parent_path() / "bin" / "java").string();
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct ConsoleEndCase {
    const char* mainClass;
    std::vector<std::string> options;  // VM options, for both
    bool failureCheck;
    int exitCode;
    const char* errorStart;  // how standard error begins; empty: it holds nothing of the application's
};

// The console form ends as the java command does, and says on standard
// error what it says: the VM prints the exception, no dialog asks.
TEST_P(RealJvm, ConsoleFormEndsAsTheJavaCommand) {
    const std::string addOpens = "--add-opens=java.base/sun.launcher=ALL-UNNAMED";
    const ConsoleEndCase cases[] = {
        {"scenario.LingeringThread", {}, false, 0, ""},
        {"scenario.ExitSeven", {}, false, 7, ""},
        {"scenario.ThrowFromMain", {}, false, 1, "Exception in thread \"main\" java.lang.IllegalStateException: "},
        {"scenario.ThrowFromMain", {}, true, 1, "Exception in thread \"main\" java.lang.IllegalStateException: "},
        {"scenario.InitFails", {addOpens}, false, 1, "Exception in thread \"main\" java.lang.ExceptionInInitializerError"},
    };
    for (const ConsoleEndCase& c : cases) {
        SCOPED_TRACE(std::string(c.mainClass) + (c.failureCheck ? " with Failure Check" : ""));
        std::vector<std::string> java{javaCommand(GetParam()), "-cp", SCENARIO_CLASSES};
        std::vector<std::string> flags = launch(c.mainClass, {"--console"});
        for (const std::string& option : c.options) {
            java.push_back(option);
            flags.insert(flags.end(), {"--option", option});
        }
        java.push_back(c.mainClass);
        if (c.failureCheck) flags.push_back("--failure-check");
        const auto byJava = runProgram(java);
        const auto ours = runScenario(flags);
        EXPECT_EQ(byJava.exitCode, c.exitCode) << byJava.error;
        EXPECT_EQ(ours.exitCode, c.exitCode) << ours.error;
        expectNoMessageBox(ours);
        EXPECT_EQ(ours.error.find("[dialog"), std::string::npos) << ours.error;
        if (*c.errorStart) {
            EXPECT_EQ(byJava.error.rfind(c.errorStart, 0), 0u) << byJava.error;
            EXPECT_EQ(firstLine(ours.error), firstLine(byJava.error)) << ours.error;
        } else {
            EXPECT_EQ(byJava.error, "");
            EXPECT_EQ(ours.error.find("Exception"), std::string::npos) << ours.error;
        }
    }
}

// Ctrl+C in a console is the VM's: it runs the shutdown hooks and ends the
// process with 130 (128 + SIGINT). Here SIGINT, which HotSpot takes the same
// way; the launcher's code in the process keeps nothing from happening.
TEST_P(RealJvm, AnInterruptRunsTheShutdownHooksAsUnderTheJavaCommand) {
    for (const bool byJava : {true, false}) {
        SCOPED_TRACE(byJava ? "the java command" : "the console form");
        const std::string ready = folder / (byJava ? "java-ready" : "ready");
        const std::string hook = folder / (byJava ? "java-hook" : "hook");
        const std::vector<std::string> properties{"-Dscenario.ready=" + ready, "-Dscenario.hook=" + hook};
        std::vector<std::string> arguments;
        if (byJava) {
            arguments = {javaCommand(GetParam()), "-cp", SCENARIO_CLASSES};
            arguments.insert(arguments.end(), properties.begin(), properties.end());
            arguments.push_back("scenario.WaitForInterrupt");
        } else {
            arguments = {SCENARIO_EXECUTABLE};
            for (const std::string& flag : launch("scenario.WaitForInterrupt", {"--console"})) arguments.push_back(flag);
            for (const std::string& property : properties) arguments.insert(arguments.end(), {"--option", property});
        }
        const auto result = runProgram(arguments, {}, [&](int processId) {
            if (readFile(ready) != "ready") return false;
            kill(processId, SIGINT);
            return true;
        });
        EXPECT_EQ(result.exitCode, 130) << result.error;
        EXPECT_EQ(readFile(hook), "hook ran");
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, RealJvm, testing::ValuesIn(jdks()),
                         [](const testing::TestParamInfo<Jdk>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealJvm);  // InstalledJdks fails loudly instead

} // namespace
