// Several real launcher processes of one single-instance application: the
// later launches hand their arguments to the first one's secondaryMain and
// end with its answer.
#include "e2e/single_instance_application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

using e2e::AppSettings;
using testdriver::Process;
using testjvm::Script;
using testjvm::SecondaryForm;
using testsupport::RuntimeEvent;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

constexpr std::uint32_t kMinusOne = 0xFFFFFFFF;

using Application = e2e::SingleInstanceApplication;
using e2e::ArgumentSet;
using e2e::argumentsOf;
using e2e::firstInstanceScript;
using e2e::secondaryCalls;
using e2e::singleInstanceSettings;
using e2e::waitUntil;
constexpr auto readBlock = e2e::readInstanceBlock;
constexpr auto areaBytes = e2e::argumentAreaBytes;

void expectNoMisuse(const RuntimeRecord& record) {
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
}

// Every dispatch thread detached, and left no local reference behind.
void expectDispatchThreadsLeftNothing(const RuntimeRecord& record, std::size_t dispatches) {
    std::size_t detached = 0;
    for (const auto& event : record.all("DetachCurrentThread")) {
        const std::wstring thread = event.field(0);
        if (thread.compare(0, 7, L"Thread-") != 0) continue;
        ++detached;
        EXPECT_EQ(event.field(2), L"0") << "local references left by " << testsupport::utf8(thread);
    }
    EXPECT_EQ(detached, dispatches);
}

// ---- the answer ----

struct AnswerCase {
    const char* name;
    SecondaryForm form;
    std::uint32_t expectedExitCode;
    const wchar_t* formCalled;
};

TEST(SingleInstance, TheSecondInstanceEndsWithTheAnswerOfSecondaryMain) {
    const AnswerCase cases[] = {
        {"int returning 5", SecondaryForm::Int, 5, L"int"},
        {"void", SecondaryForm::Void, 0, L"void"},
        {"both forms: the void one is called", SecondaryForm::Both, 0, L"void"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = firstInstanceScript(c.form);
        script.secondaryResult = 5;
        Application application(script);
        Process first = application.startFirst();

        EXPECT_EQ(application.start({L"doc.txt", L"-x"}).wait(30s), c.expectedExitCode);
        const auto record = application.record();
        const auto calls = record.all("secondaryMain");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].field(0), c.formCalled);
        EXPECT_EQ(argumentsOf(calls[0]), (ArgumentSet{L"doc.txt", L"-x"}));
        // On a thread of its own, not the VM thread, attached for the call.
        EXPECT_NE(calls[0].threadId, record.first("main")->threadId);
        expectDispatchThreadsLeftNothing(record, 1);
        expectNoMisuse(record);
        // A second instance runs no VM of its own: one library load only.
        EXPECT_EQ(record.all("load").size(), 1u);
        EXPECT_TRUE(first.running());
    }
}

// Whether a dispatch thread detaches follows the runtime chosen, as for the
// VM thread after main: a "VM Provider" that merely admits IBM runtimes does
// not make this runtime, taken from "JRE Path", an IBM one; only "ibm" does.
TEST(SingleInstance, DispatchThreadsDetachUnlessTheRuntimeIsAnIbmOne) {
    const struct {
        const wchar_t* provider;
        bool detaches;
    } cases[] = {{L"any", true}, {L"favor_ibm", true}, {L"ibm", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.provider)));
        AppSettings settings = singleInstanceSettings();
        settings.runtimeLines = {std::wstring(L"VM Provider=") + c.provider};
        Script script = firstInstanceScript(SecondaryForm::Int);
        script.secondaryResult = 3;
        Application application(script, settings);
        Process first = application.startFirst();
        EXPECT_EQ(application.start({L"a"}).wait(30s), 3u);
        const auto record = application.record();
        const auto detaches = record.all("DetachCurrentThread");
        const auto dispatchDetaches = std::count_if(detaches.begin(), detaches.end(), [](const RuntimeEvent& e) {
            return e.field(0).compare(0, 7, L"Thread-") == 0;
        });
        EXPECT_EQ(dispatchDetaches, c.detaches ? 1 : 0);
    }
}

TEST(SingleInstance, NegativeAnswersArriveWhole) {
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.secondaryEcho = true;
    Application application(script);
    Process first = application.startFirst();
    for (const std::int32_t answer : {-7, -1, 2147483647, -2147483647 - 1, 300}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(application.start({std::to_wstring(answer)}).wait(30s), static_cast<std::uint32_t>(answer));
    }
}

// Also when the first instance ends with 259, the code GetExitCodeProcess
// gives for a process that still runs.
TEST(SingleInstance, WithoutSecondaryMainTheSecondInstanceWaitsForTheFirstToEnd) {
    for (const std::uint32_t code : {4242u, 259u}) {
        SCOPED_TRACE(code);
        Application application(firstInstanceScript(SecondaryForm::None));
        Process first = application.startFirst();
        Process second = application.start({L"doc.txt"});
        // The request was served as far as it goes: neither form is found.
        ASSERT_TRUE(waitUntil([&] {
            const auto lookups = application.record().all("GetStaticMethodID");
            return std::count_if(lookups.begin(), lookups.end(),
                                 [](const RuntimeEvent& e) { return e.field(1) == L"secondaryMain"; }) == 2;
        }));
        EXPECT_FALSE(second.wait(300ms)) << "the second instance must wait while the first runs";
        first.terminate(code);
        EXPECT_EQ(second.wait(10s), code);

        const auto record = application.record();
        const auto described = record.all("ExceptionDescribe");
        ASSERT_EQ(described.size(), 1u);
        EXPECT_EQ(described[0].field(0), L"java.lang.NoSuchMethodError");
    }
}

// A void secondaryMain answers before it is called, so the second instance
// may end while the method still runs; the int form answers with its result.
TEST(SingleInstance, VoidAnswersBeforeTheCallIntAfterIt) {
    for (const SecondaryForm form : {SecondaryForm::Void, SecondaryForm::Int}) {
        const bool isVoid = form == SecondaryForm::Void;
        SCOPED_TRACE(isVoid ? "void" : "int");
        const std::wstring eventName = L"single-instance-test-release-" + std::to_wstring(GetCurrentProcessId());
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        Script script = firstInstanceScript(form);
        script.secondaryResult = 9;
        script.secondaryHold = eventName;
        Application application(script);
        Process first = application.startFirst();

        Process second = application.start({L"a"});
        ASSERT_TRUE(waitUntil([&] { return application.record().has("secondaryMain"); }));
        if (isVoid) {
            EXPECT_EQ(second.wait(30s), 0u);
            EXPECT_FALSE(application.record().has("secondaryMain-returned"));
        } else {
            EXPECT_TRUE(second.running()) << "an int answer cannot exist before the method returns";
        }
        SetEvent(release);
        if (!isVoid) {
            EXPECT_EQ(second.wait(30s), 9u);
        }
        EXPECT_TRUE(waitUntil([&] { return application.record().has("secondaryMain-returned"); }));
        CloseHandle(release);
    }
}

// ---- the arguments ----

struct FramingCase {
    ArgumentSet given;
    ArgumentSet received;
};

TEST(SingleInstance, ArgumentsReachSecondaryMainFramedByTerminators) {
    const FramingCase cases[] = {
        {{L"a", L"b"}, {L"a", L"b"}},
        {{}, {L""}},                        // no arguments: one empty string
        {{L"a", L"", L"b"}, {L"a"}},        // an empty argument ends the list
        {{L"", L"x"}, {L"", L"x"}},         // ... unless it is the first
        {{L"\u4E2D\u6587", L"\U0001D11E", L"\u00FCber", L"\u0391\u03A9"},
         {L"\u4E2D\u6587", L"\U0001D11E", L"\u00FCber", L"\u0391\u03A9"}},  // outside the 8-bit code pages
        {{L"\"two words\"", L"C:\\dir\\"}, {L"two words", L"C:\\dir\\"}},
    };
    Application application(firstInstanceScript(SecondaryForm::Int));
    Process first = application.startFirst();
    std::vector<ArgumentSet> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(application.start(c.given).wait(30s), 0u);
        expected.push_back(c.received);
    }
    const auto record = application.record();
    EXPECT_EQ(secondaryCalls(record), expected);
    expectDispatchThreadsLeftNothing(record, std::size(cases));
    expectNoMisuse(record);
}

TEST(SingleInstance, ArgumentsBeyondTheAreaEndTheLaunchWithoutTellingTheFirst) {
    Application application(firstInstanceScript(SecondaryForm::Int));
    Process first = application.startFirst();
    // One argument of n units takes 2n + 2 bytes, and the list 2 more: 518
    // units fill the 1040 bytes exactly.
    const std::wstring fits(518, L'f');
    const std::wstring tooLong(519, L't');
    EXPECT_EQ(application.start({tooLong}).wait(30s), kMinusOne);
    EXPECT_EQ(application.start({std::wstring(300, L'u'), std::wstring(300, L'v')}).wait(30s), kMinusOne);
    EXPECT_EQ(application.start({fits}).wait(30s), 0u);
    // The first instance heard only of the one that fits; the area holds it.
    EXPECT_EQ(secondaryCalls(application.record()), (std::vector<ArgumentSet>{{fits}}));
    EXPECT_EQ(readBlock(application.instanceName())->area, areaBytes({fits}));
}

TEST(SingleInstance, TheBlockCanBeReadFromTheNamedMapping) {
    Application application(firstInstanceScript(SecondaryForm::Void));
    Process first = application.startFirst();
    auto block = readBlock(application.instanceName());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->processId, first.id());
    EXPECT_EQ(block->messageId, RegisterWindowMessageW(application.instanceName().c_str()));
    EXPECT_GE(block->messageId, 0xC000u);
    HANDLE listener = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, block->listenerThreadId);
    ASSERT_TRUE(listener);
    EXPECT_EQ(GetProcessIdOfThread(listener), first.id());
    CloseHandle(listener);
    EXPECT_EQ(block->area, std::vector<std::uint8_t>(2080, 0)) << "zero-filled until a second instance writes";

    EXPECT_EQ(application.start({L"ab", L"c"}).wait(30s), 0u);
    block = readBlock(application.instanceName());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->area, areaBytes({L"ab", L"c"}));
}

// ---- when the first instance is not ready ----

TEST(SingleInstance, ARequestMadeBeforeMainIsServedWhenMainStarts) {
    const std::wstring eventName = L"single-instance-test-create-" + std::to_wstring(GetCurrentProcessId());
    HANDLE letCreate = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.secondaryResult = 12;
    script.createHold = eventName;
    Application application(script);

    Process first = application.start({L"first"});
    ASSERT_TRUE(waitUntil([&] {
        const auto block = readBlock(application.instanceName());
        return block && block->listenerThreadId != 0 && application.record().has("JNI_CreateJavaVM");
    }));
    Process second = application.start({L"early"});
    // The second instance writes the area within its turn; once the turn is
    // free again, the first instance has copied the arguments.
    ASSERT_TRUE(waitUntil([&] { return readBlock(application.instanceName())->area == areaBytes({L"early"}); }));
    HANDLE turn = OpenMutexW(SYNCHRONIZE, FALSE, (application.instanceName() + L"|turn").c_str());
    ASSERT_TRUE(turn);
    ASSERT_EQ(WaitForSingleObject(turn, 30000), WAIT_OBJECT_0);
    ReleaseMutex(turn);
    CloseHandle(turn);
    EXPECT_FALSE(application.record().has("main")) << "the VM is still being created";
    EXPECT_FALSE(application.record().has("secondaryMain")) << "served before main was about to start";
    EXPECT_TRUE(second.running());

    SetEvent(letCreate);
    EXPECT_EQ(second.wait(30s), 12u);
    const auto record = application.record();
    EXPECT_EQ(secondaryCalls(record), (std::vector<ArgumentSet>{{L"early"}}));
    // The request waits until main has been found and is about to be called;
    // from there on the two threads run side by side, so the dispatch thread
    // may get in before main itself.
    const auto lookups = record.all("GetStaticMethodID");
    const auto mainLookup = std::find_if(lookups.begin(), lookups.end(),
                                         [](const RuntimeEvent& e) { return e.field(1) == L"main"; });
    ASSERT_NE(mainLookup, lookups.end());
    EXPECT_LT(mainLookup->sequence, record.first("secondaryMain")->sequence);
    CloseHandle(letCreate);
}

// ---- no channel ----

TEST(SingleInstance, OnlyLowerCaseYesOutsideServicesOpensTheChannel) {
    const std::vector<std::vector<std::wstring>> cases = {
        {L"Single Instance=Yes"},
        {L"Single Instance=YES"},
        {L"Single Instance=yes", L"Application Type=service"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(testsupport::utf8(lines.back()));
        Application application(firstInstanceScript(SecondaryForm::Int), singleInstanceSettings(lines));
        Process first = application.start({L"one"});
        ASSERT_TRUE(waitUntil([&] { return application.record().has("main"); }));
        Process second = application.start({L"two"});
        // Each launch runs a VM of its own and calls main.
        ASSERT_TRUE(waitUntil([&] { return application.record().all("main").size() == 2; }));
        const auto record = application.record();
        EXPECT_EQ(record.all("load").size(), 2u);
        EXPECT_FALSE(record.has("secondaryMain"));
        EXPECT_FALSE(readBlock(application.instanceName())) << "no named mapping";
        EXPECT_TRUE(second.running());
    }
}

TEST(SingleInstance, OnceTheFirstInstanceHasEndedTheNextLaunchIsAFirstInstance) {
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.threadMilliseconds = 2000;
    Application application(script);
    Process first = application.startFirst();
    EXPECT_EQ(application.start({L"a"}).wait(30s), 0u);
    // The teardown stops the listener and lets the block go.
    EXPECT_EQ(first.wait(30s), 0u);
    EXPECT_FALSE(readBlock(application.instanceName()));

    Process next = application.start({L"next"});
    ASSERT_TRUE(waitUntil([&] { return application.record().all("main").size() == 2; }));
    EXPECT_TRUE(readBlock(application.instanceName()));
    EXPECT_EQ(next.wait(30s), 0u);
}

// ---- many at once ----

// Second instances started together take turns at the one argument area:
// each set of arguments reaches secondaryMain exactly once, whole, and each
// launch gets its own answer. Several rounds, so that a race shows.
TEST(SingleInstance, TwentySecondInstancesAtOnceLoseNothing) {
    constexpr int kRounds = 5;
    constexpr int kLaunches = 20;
    Script script = firstInstanceScript(SecondaryForm::Int);
    script.secondaryEcho = true;  // the answer is the first argument
    Application application(script);
    Process first = application.startFirst();

    std::multiset<ArgumentSet> expected;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Process> launches;
        std::vector<std::uint32_t> answers;
        for (int i = 0; i < kLaunches; ++i) {
            const std::uint32_t answer = static_cast<std::uint32_t>(round * 100 + i + 1);
            const std::wstring tag = std::to_wstring(answer);
            const ArgumentSet arguments = {tag, L"file-" + tag + L".txt", L"\u00E9\u4E2D-" + tag};
            launches.push_back(application.start(arguments, true));
            answers.push_back(answer);
            expected.insert(arguments);
        }
        for (const auto& launch : launches) launch.resume();
        for (int i = 0; i < kLaunches; ++i) EXPECT_EQ(launches[i].wait(60s), answers[i]) << "launch " << i;
    }
    const auto record = application.record();
    const auto calls = secondaryCalls(record);
    EXPECT_EQ(std::multiset<ArgumentSet>(calls.begin(), calls.end()), expected);
    expectDispatchThreadsLeftNothing(record, kRounds * kLaunches);
    expectNoMisuse(record);
}

// ---- who may ask ----

// The request names the thread that sent it. A request from a program other
// than the application's own executable is not served, even when it follows
// the channel's rules to the letter.
TEST(SingleInstance, RequestsFromAnotherExecutableAreIgnored) {
    Application application(firstInstanceScript(SecondaryForm::Int));
    Process first = application.startFirst();
    const std::wstring name = application.instanceName();

    MSG queue;
    PeekMessageW(&queue, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    HANDLE turn = OpenMutexW(SYNCHRONIZE, FALSE, (name + L"|turn").c_str());
    ASSERT_TRUE(turn);
    ASSERT_EQ(WaitForSingleObject(turn, 30000), WAIT_OBJECT_0);
    HANDLE copied = CreateEventW(nullptr, TRUE, FALSE,
                                 (name + L"|copied|" + std::to_wstring(GetCurrentThreadId())).c_str());
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name.c_str());
    ASSERT_TRUE(mapping);
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 2092));
    ASSERT_TRUE(view);
    const auto forged = areaBytes({L"forged"});
    std::memcpy(view + 12, forged.data(), 1040);
    const auto block = readBlock(name);
    ASSERT_TRUE(PostThreadMessageW(block->listenerThreadId, block->messageId, GetCurrentThreadId(), 0));
    ReleaseMutex(turn);

    // A launch of the application itself is served; requests are taken in
    // order, so the forged one had its turn before.
    EXPECT_EQ(application.start({L"genuine"}).wait(30s), 0u);
    EXPECT_EQ(secondaryCalls(application.record()), (std::vector<ArgumentSet>{{L"genuine"}}));
    EXPECT_EQ(WaitForSingleObject(copied, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the forged request was taken";
    EXPECT_FALSE(PeekMessageW(&queue, nullptr, block->messageId, block->messageId, PM_REMOVE)) << "no answer";

    UnmapViewOfFile(view);
    CloseHandle(mapping);
    CloseHandle(copied);
    CloseHandle(turn);
}

} // namespace
