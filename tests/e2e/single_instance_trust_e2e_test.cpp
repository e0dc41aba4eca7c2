// Whom the single-instance channel trusts, shown with the real launcher: a
// program of the same user that forges a request or makes the block first
// gets nothing, launches that start together never fail to post, and a
// launch of the executable that an update replaced is still served.
#include "e2e/single_instance_application.h"
#include "fixtures/discovery_fixtures.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

using namespace std::chrono_literals;

namespace {

using Application = e2e::SingleInstanceApplication;
using e2e::ArgumentSet;
using e2e::firstInstanceScript;
using e2e::readInstanceBlock;
using e2e::secondaryCalls;
using e2e::waitUntil;
using testdriver::Process;
using testjvm::Script;
using testjvm::SecondaryForm;
using testsupport::TempFolder;

constexpr std::uint32_t kMinusOne = 0xFFFFFFFF;

// The facts of each line of a launch record about the topic ("hand-over",
// "request"), as written: "name=value name=value".
std::vector<std::string> recordFacts(const std::wstring& file, const std::string& topic) {
    std::vector<std::string> facts;
    std::istringstream lines(testsupport::readFile(file));
    const std::string marker = " " + topic + ": ";
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto at = line.find(marker);
        if (at != std::string::npos && line.find(' ') == at) facts.push_back(line.substr(at + marker.size()));
    }
    return facts;
}

// The intruder program (tests/fixtures/src/channel_intruder.cpp) in one of
// its modes, against the application's channel; once ready() it holds what
// it made until release().
class Intruder {
public:
    Intruder(const wchar_t* mode, const std::wstring& instanceName)
        : ready_(CreateEventW(nullptr, TRUE, FALSE, eventName(L"ready").c_str())),
          release_(CreateEventW(nullptr, TRUE, FALSE, eventName(L"release").c_str())),
          process_(start(mode, instanceName)) {}
    ~Intruder() {
        SetEvent(release_);
        (void)process_.wait(30s);
        CloseHandle(ready_);
        CloseHandle(release_);
    }
    Intruder(const Intruder&) = delete;
    Intruder& operator=(const Intruder&) = delete;

    // Whether it got its part done: set its event before it ended.
    [[nodiscard]] bool ready() const {
        HANDLE waits[] = {ready_, process_.handle()};
        return WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
    }
    // Lets it go, and its exit code.
    [[nodiscard]] std::optional<std::uint32_t> release() const {
        SetEvent(release_);
        return process_.wait(30s);
    }

private:
    std::wstring eventName(const wchar_t* kind) const {
        return L"channel-intruder-" + std::wstring(kind) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(reinterpret_cast<std::uintptr_t>(this));
    }
    Process start(const wchar_t* mode, const std::wstring& instanceName) const {
        testdriver::LaunchOptions options;
        options.executable = fixtures::fixtureFile(L"channel_intruder.exe");
        options.arguments = {mode, L"\"" + instanceName + L"\"", eventName(L"ready"), eventName(L"release")};
        return Process::start(options);
    }

    HANDLE ready_;
    HANDLE release_;
    Process process_;
};

// A request that names the listener's own thread, with its event made and
// arguments that an echoing secondaryMain answers with the listener's id:
// were it served, its answer would reach the listener as one more such
// request, and so on. It is refused once, and nothing is served.
TEST(SingleInstanceTrust, AForgedRequestNamingTheListenerIsRefusedOnceAndNothingIsServed) {
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.secondaryEcho = true;
    const Application application(script);
    const TempFolder records{L"records"};
    const std::wstring firstRecord = records / L"first.log";
    auto options = application.launchOptions({L"first"});
    options.environment[L"QZ_LAUNCHER_LOG"] = firstRecord;
    const Process first = application.startFirst(options);
    const auto block = readInstanceBlock(application.instanceName());
    ASSERT_TRUE(block);

    const Intruder forger(L"forge", application.instanceName());
    ASSERT_TRUE(forger.ready()) << "the forged request was not posted";
    const std::string refusal = "thread=" + std::to_string(block->listenerThreadId) + " served=no reason=own-process";
    ASSERT_TRUE(waitUntil([&] { return !recordFacts(firstRecord, "request").empty(); }));
    // Requests are taken in order: whatever the forged one caused came before
    // the genuine launches' own.
    EXPECT_EQ(application.start({L"7"}).wait(30s), 7u);
    EXPECT_EQ(application.start({L"8"}).wait(30s), 8u);
    EXPECT_EQ(forger.release(), 0u);

    const auto requests = recordFacts(firstRecord, "request");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), refusal), 1) << testing::PrintToString(requests);
    EXPECT_EQ(requests.size(), 3u) << testing::PrintToString(requests);
    EXPECT_EQ(secondaryCalls(application.record()), (std::vector<ArgumentSet>{{L"7"}, {L"8"}}));
    EXPECT_TRUE(first.running());
}

// A program that made the block under the application's name before any
// launch, naming itself as the first instance and ready to serve, receives
// nothing: the launch runs the application itself, with its arguments.
TEST(SingleInstanceTrust, ABlockMadeByAnotherProgramReceivesNothingAndTheLaunchRunsItself) {
    const Application application(e2e::applicationScript());
    const Intruder squatter(L"squat", application.instanceName());
    ASSERT_TRUE(squatter.ready()) << "the block was not made";

    const TempFolder records{L"records"};
    const std::wstring launchRecord = records / L"launch.log";
    auto options = application.launchOptions({L"sign-in", L"code=4711"});
    options.environment[L"QZ_LAUNCHER_LOG"] = launchRecord;
    EXPECT_EQ(testdriver::runToEnd(options, 30s), 0u);
    const auto main = application.record().mainArguments();
    ASSERT_TRUE(main) << "main was not called";
    EXPECT_EQ(*main, (std::vector<std::optional<std::wstring>>{L"sign-in", L"code=4711"}));
    EXPECT_EQ(readInstanceBlock(application.instanceName())->area, e2e::argumentAreaBytes({}))
        << "the arguments were written into the other program's block";
    EXPECT_EQ(squatter.release(), 0u) << "requests the other program received";

    EXPECT_EQ(recordFacts(launchRecord, "hand-over"), std::vector<std::string>{"result=block-of-another-program"});
    const auto roles = recordFacts(launchRecord, "single instance");
    ASSERT_FALSE(roles.empty());
    EXPECT_EQ(roles.back(), "role=none reason=block-of-another-program");
}

// Launches of one executable let go at the same moment: one becomes the
// first instance, and each of the others hands its arguments over and gets
// its answer, also one that found the block before the listener was named in
// it; none names a listener that cannot take a post. Many rounds, each with a
// block of its own, so that a race shows.
TEST(SingleInstanceTrust, LaunchesLetGoTogetherNeverFailToPost) {
    constexpr int kRounds = 16;
    constexpr int kLaunches = 12;
    int handedOver = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Script script = firstInstanceScript(SecondaryForm::Int);
        script.secondaryEcho = true;
        const Application application(script);
        const TempFolder records{L"records"};
        std::vector<Process> launches;
        for (int i = 0; i < kLaunches; ++i) {
            auto options = application.launchOptions({std::to_wstring(i + 1)});
            options.environment[L"QZ_LAUNCHER_LOG"] = records / (std::to_wstring(i) + L".log");
            options.suspended = true;
            launches.push_back(Process::start(options));
        }
        for (const auto& launch : launches) launch.resume();

        int firstInstances = 0;
        for (int i = 0; i < kLaunches; ++i) {
            const std::wstring launchRecord = records / (std::to_wstring(i) + L".log");
            ASSERT_TRUE(waitUntil([&] { return !recordFacts(launchRecord, "single instance").empty(); }));
            if (recordFacts(launchRecord, "single instance").front().starts_with("role=first-instance")) {
                ++firstInstances;
                continue;
            }
            const auto code = launches[i].wait(60s);
            const auto result = recordFacts(launchRecord, "hand-over");
            ASSERT_EQ(result.size(), 1u) << "launch " << i;
            EXPECT_EQ(result[0], "result=posted") << "launch " << i;
            if (result[0] == "result=posted") ++handedOver;
            EXPECT_EQ(code, static_cast<std::uint32_t>(i + 1)) << "launch " << i;
        }
        EXPECT_EQ(firstInstances, 1);
    }
    std::printf("%d of %d later launches handed their arguments over\n", handedOver, kRounds * (kLaunches - 1));
}

// An updater moves the running executable aside and puts the new one in its
// place: a launch of the new file, at the same path, is served.
TEST(SingleInstanceTrust, ALaunchOfTheExecutableThatAnUpdateReplacedIsServed) {
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.secondaryResult = 6;
    const Application application(script);
    const Process first = application.startFirst();

    const std::wstring executable = application.folder.executable();
    const auto before = platform::fileIdentity(executable);
    ASSERT_TRUE(MoveFileW(executable.c_str(), (application.folder.path() + L"\\app-previous.exe").c_str()))
        << GetLastError();
    testsupport::copyFile(testsupport::builtLauncher(), executable);
    ASSERT_NE(platform::fileIdentity(executable), before) << "the file was not replaced";

    EXPECT_EQ(application.start({L"after-update"}).wait(30s), 6u);
    EXPECT_EQ(secondaryCalls(application.record()), (std::vector<ArgumentSet>{{L"after-update"}}));
    EXPECT_TRUE(first.running());
}

} // namespace
