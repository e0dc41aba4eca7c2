// Loading a JVM library and creating the VM, against stand-in libraries that
// record what they are given and fail as asked.
#include "scenario_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

namespace {

using namespace jvmtest;

// The scenario process starts with an exit code of -1 and keeps it when the library does not load;
// the parent sees only the low byte, 255.
constexpr int kRunPhaseFailed = 255;

class StandInJvm : public testing::Test {
protected:
    ScenarioResult run(const std::string& library, std::vector<std::string> more = {},
                       std::map<std::string, std::string> environment = {}) {
        std::vector<std::string> flags{"--jvm", library, "--main", "scenario/Never"};
        flags.insert(flags.end(), more.begin(), more.end());
        // emplace adds the path only when the caller has not set FAKE_JVM_RECORD, so a test can
        // override it.
        environment.emplace("FAKE_JVM_RECORD", record);
        return runScenario(flags, environment);
    }
    // Keeps the lines that start with the prefix, in the order written. The library appends, so
    // several runs within one test add up in the same file.
    std::vector<std::string> recorded(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(record));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    // Reads the size that the scenario prints on standard error after the run phase. It prints
    // this only if the library loaded; without the line the result is -1.
    static long long settledStackSize(const ScenarioResult& result) {
        std::smatch size;
        if (!std::regex_search(result.error, size, std::regex("vmThreadStackSize=(-?\\d+)"))) return -1;
        return std::stoll(size[1]);
    }

    // Must stay ahead of the record path, whose initializer uses it.
    TemporaryFolder folder;
    std::string record = folder / "record";
};

TEST_F(StandInJvm, MissingLibraryGivesMessage222) {
    const std::string missing = folder / "absent/libjvm.so";
    const auto result = run(missing);
    EXPECT_EQ(result.exitCode, kRunPhaseFailed);
    EXPECT_EQ(result.messageBoxes,
              std::vector<std::string>{"Failed to load Java VM library: " + missing + " (errno = 126).\n"});
}

TEST_F(StandInJvm, MissingRequiredExportGivesMessage202With212) {
    for (const char* library : {EMPTY_LIBRARY, FAKE_JVM_WITHOUT_DEFAULTS}) {
        SCOPED_TRACE(library);
        const auto result = run(library);
        EXPECT_EQ(result.exitCode, kRunPhaseFailed);
        EXPECT_EQ(result.messageBoxes,
                  std::vector<std::string>{"Windows exception: cannot find CreateJavaVM JNI (errno = 127).\n"});
        // JNI_CreateJavaVM records its version before anything else, so no such line means it was
        // not called.
        EXPECT_TRUE(recorded("version=").empty()) << "no VM may be created";
    }
}

// The given options keep their order and carry no extraInfo; the two hooks follow with theirs set.
// Version 0x00010002 is JNI 1.2.
TEST_F(StandInJvm, ArgumentRecordHoldsTheOptionsThenAbortAndExit) {
    const auto result = run(FAKE_JVM, {"--option", "-Dfirst=1", "--option", "-Xsecond"});
    EXPECT_EQ(result.exitCode, kRunPhaseFailed);
    EXPECT_EQ(recorded("version="), std::vector<std::string>{"version=0x00010002"});
    EXPECT_EQ(recorded("ignoreUnrecognized="), std::vector<std::string>{"ignoreUnrecognized=0"});
    EXPECT_EQ(recorded("option="), (std::vector<std::string>{"option=-Dfirst=1 extraInfo=null",
                                                             "option=-Xsecond extraInfo=null",
                                                             "option=abort extraInfo=set", "option=exit extraInfo=set"}));
}

TEST_F(StandInJvm, EmptyOptionListStillGivesAbortAndExit) {
    (void)run(FAKE_JVM);
    EXPECT_EQ(recorded("option="),
              (std::vector<std::string>{"option=abort extraInfo=set", "option=exit extraInfo=set"}));
}

struct FailureCase {
    const char* result;
    const char* reason;
};

// Codes -1 to -6 are those jni.h defines. Others, negative or positive, still count as failures
// but leave the reason empty, so 7 ends in "Reason: .".
TEST_F(StandInJvm, EveryJniErrorCodeHasItsReason) {
    const std::vector<FailureCase> cases = {
        {"-1", "unknown"},           {"-2", "thread detached from VM"}, {"-3", "JNI version error"},
        {"-4", "not enough memory"}, {"-5", "VM already created"},      {"-6", "invalid arguments"},
        {"-42", ""},                 {"7", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const auto result = run(FAKE_JVM, {}, {{"FAKE_JVM_RESULT", c.result}});
        EXPECT_EQ(result.exitCode, kRunPhaseFailed);
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{std::string("JNI exception: failed to create the Java VM\nReason: ") +
                                                               c.reason + ".\n"});
        EXPECT_NE(result.error.find("VM after the run phase: none"), std::string::npos) << "a failed creation leaves no VM";
    }
}

struct StackCase {
    const char* given;             // --stack-size, or null
    const char* reportedDefault;   // FAKE_JVM_STACK
    long long settled;
    bool defaultsAsked;
};

// A given size wins and the runtime is not asked. Otherwise its default counts only if positive:
// 2097152 is kept, while -4096 settles as 0.
TEST_F(StandInJvm, StackSizeComesFromXssOrTheRuntimesPositiveDefault) {
    const std::vector<StackCase> cases = {
        {nullptr, "2097152", 2097152, true},
        {nullptr, "0", 0, true},
        {nullptr, "-4096", 0, true},
        {"3145728", "2097152", 3145728, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.given ? c.given : "no -Xss") + ", default " + c.reportedDefault);
        // Without this, lines of the previous case would remain: the last case would find a
        // defaultsVersion line, and threadStackSize would appear more than once.
        std::remove(record.c_str());
        std::vector<std::string> flags;
        if (c.given) flags = {"--stack-size", c.given};
        const auto result = run(FAKE_JVM, flags, {{"FAKE_JVM_STACK", c.reportedDefault}});
        EXPECT_EQ(settledStackSize(result), c.settled) << result.error;
        // The defaults are requested with version 1.1, whose argument record has the javaStackSize
        // field.
        EXPECT_EQ(recorded("defaultsVersion="),
                  c.defaultsAsked ? std::vector<std::string>{"defaultsVersion=0x00010001"} : std::vector<std::string>{});
        const auto threadStack = recorded("threadStackSize=");
        ASSERT_EQ(threadStack.size(), 1u);
        // A settled size of 0 names no particular stack, so there is nothing exact to compare.
        if (c.settled > 0) {
            // The VM thread was created with exactly that stack.
            EXPECT_EQ(threadStack[0], "threadStackSize=" + std::to_string(c.settled));
        }
    }
}

} // namespace
