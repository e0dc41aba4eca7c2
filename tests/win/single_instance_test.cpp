// The single-instance channel's Win32 side, inside one process: which role a
// launch takes, how a second instance hands its arguments over (against a
// first instance scripted by the test), who may ask, and how the answer is
// waited for.
#include "core/launcher.h"
#include "instance/argument_area.h"
#include "instance/hand_over.h"
#include "instance/instance_block.h"
#include "instance/instance_names.h"
#include "instance/sender_check.h"
#include "support/test_files.h"
#include "win/loader_lock_hold.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using testsupport::LoaderLockHold;
using testsupport::TempFolder;

// An executable path of its own for each use, so that no two tests meet the
// same named objects.
std::wstring uniqueExecutablePath() {
    static unsigned counter = 0;
    return L"C:\\single-instance-tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++counter) + L"\\app.exe";
}

bool namedMappingExists(const std::wstring& name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!mapping) return false;
    CloseHandle(mapping);
    return true;
}

// A first instance played by the test: a block of its own whose listener is
// a thread of this test, which records each request with the arguments it
// copied and, unless told not to, tells the asking launch that it copied them.
class ScriptedFirstInstance {
public:
    struct Request {
        std::uint32_t requestingThreadId;
        ArgumentList arguments;
    };

    explicit ScriptedFirstInstance(bool takesTurns = true, bool acknowledges = true)
        : name_(instanceNameOf(uniqueExecutablePath())), acknowledges_(acknowledges) {
        mapping_ = platform::SharedMemory::createNamed(name_, sizeof(SingleInstanceBlock));
        view_ = mapping_.mapWritable();
        if (takesTurns) turn_ = platform::Mutex::createNamed(turnMutexName(name_));
        block().messageId = RegisterWindowMessageW(name_.c_str());
        block().processId = GetCurrentProcessId();
        std::atomic<bool> ready = false;
        listener_ = std::thread([this, &ready] {
            MSG message;
            PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
            listenerId_ = GetCurrentThreadId();
            ready = true;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (message.message != block().messageId) continue;
                const auto asking = static_cast<std::uint32_t>(message.wParam);
                std::function<void(std::uint32_t)> inspect;
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back({asking, readArgumentArea(block().argumentArea, kArgumentAreaSize)});
                    inspect = inspect_;
                }
                if (inspect) inspect(asking);
                if (!acknowledges_) continue;
                if (HANDLE copied = OpenEventW(EVENT_MODIFY_STATE, FALSE, copiedEventName(name_, asking).c_str())) {
                    SetEvent(copied);
                    CloseHandle(copied);
                }
            }
        });
        while (!ready) Sleep(1);
        block().listenerThreadId = listenerId_;
    }
    ~ScriptedFirstInstance() {
        PostThreadMessageW(listenerId_, WM_QUIT, 0, 0);
        listener_.join();
    }

    [[nodiscard]] const std::wstring& name() const { return name_; }
    [[nodiscard]] SingleInstanceBlock& block() const { return *static_cast<SingleInstanceBlock*>(view_.data()); }
    [[nodiscard]] std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    [[nodiscard]] HandOverResult handOver(const ArgumentList& arguments, std::uint32_t timeout = 5000) const {
        return handOverArguments(block(), name_, arguments, timeout);
    }
    // Called on the listener's thread with each asking thread's id, before
    // the launch is told that its arguments were copied.
    void inspectEachRequest(std::function<void(std::uint32_t askingThreadId)> inspect) {
        std::lock_guard lock(mutex_);
        inspect_ = std::move(inspect);
    }
    [[nodiscard]] bool areaIsZero() const {
        const auto* area = block().argumentArea;
        return std::all_of(area, area + kArgumentAreaSize, [](std::uint8_t b) { return b == 0; });
    }

private:
    std::wstring name_;
    bool acknowledges_;
    platform::SharedMemory mapping_;
    platform::SharedView view_;
    platform::Mutex turn_;
    std::thread listener_;
    std::atomic<DWORD> listenerId_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::function<void(std::uint32_t)> inspect_;
};

// A child that sleeps until it is ended.
struct StartedChild {
    explicit StartedChild(const std::wstring& executable) {
        std::wstring line = L"\"" + executable + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        SetEnvironmentVariableW(L"RECORDING_CHILD_SLEEP_MS", L"20000");
        started = CreateProcessW(executable.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &info);
        SetEnvironmentVariableW(L"RECORDING_CHILD_SLEEP_MS", nullptr);
    }
    ~StartedChild() {
        if (!started) return;
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    BOOL started = FALSE;
    PROCESS_INFORMATION info{};
};

// ---- handing the arguments over ----

TEST(HandOver, PostsTheRequestOnceTheFirstInstanceHasCopiedTheArguments) {
    const ScriptedFirstInstance first;
    EXPECT_EQ(first.handOver({L"a", L"\u4E2D"}), HandOverResult::Posted);
    const auto requests = first.requests();
    ASSERT_EQ(requests.size(), 1u) << "copied before the hand-over returned";
    EXPECT_EQ(requests[0].requestingThreadId, GetCurrentThreadId());
    EXPECT_EQ(requests[0].arguments, (ArgumentList{L"a", L"\u4E2D"}));
    // The answer to come is kept for this thread: its queue exists.
    EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 0, 0));
    MSG message;
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

TEST(HandOver, ArgumentsThatDoNotFitAreNeitherWrittenNorPosted) {
    const ScriptedFirstInstance first;
    EXPECT_EQ(first.handOver({std::wstring(519, L'x')}), HandOverResult::ArgumentsTooLarge);
    EXPECT_TRUE(first.areaIsZero());
    // Requests are taken in order: had the first been asked, it would show.
    EXPECT_EQ(first.handOver({L"next"}), HandOverResult::Posted);
    ASSERT_EQ(first.requests().size(), 1u);
    EXPECT_EQ(first.requests()[0].arguments, ArgumentList{L"next"});
}

// A first instance still starting names its listener a moment after its
// block appears: a launch that found the block in between waits for it.
TEST(HandOver, AListenerNamedAMomentLaterIsWaitedFor) {
    const ScriptedFirstInstance first;
    const std::uint32_t listener = first.block().listenerThreadId;
    first.block().listenerThreadId = 0;
    std::thread naming([&] {
        Sleep(300);
        first.block().listenerThreadId = listener;
    });
    EXPECT_EQ(first.handOver({L"a"}), HandOverResult::Posted);
    naming.join();
    ASSERT_EQ(first.requests().size(), 1u);
    EXPECT_EQ(first.requests()[0].arguments, ArgumentList{L"a"});
}

// A block that never names a listener is left alone: once the bound has
// passed, or at once when the process that made it has ended.
TEST(HandOver, ABlockThatNeverNamesAListenerIsLeftAlone) {
    const ScriptedFirstInstance first;
    first.block().listenerThreadId = 0;
    EXPECT_EQ(first.handOver({L"a"}, 500), HandOverResult::NoListener);
    EXPECT_TRUE(first.areaIsZero());

    // Its handle stays open, so that the ended process's id is not reused.
    StartedChild ended(testsupport::builtFile(L"recording_child.exe"));
    ASSERT_TRUE(ended.started);
    TerminateProcess(ended.info.hProcess, 3);
    ASSERT_EQ(WaitForSingleObject(ended.info.hProcess, 10000), WAIT_OBJECT_0);
    first.block().processId = ended.info.dwProcessId;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(first.handOver({L"a"}, 60000), HandOverResult::NoListener);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "the ended maker was waited for";
    EXPECT_TRUE(first.areaIsZero());
}

TEST(HandOver, AListenerThatIsGoneFailsThePost) {
    const ScriptedFirstInstance first;
    const std::uint32_t listener = first.block().listenerThreadId;
    DWORD gone = 0;
    std::thread([&gone] { gone = GetCurrentThreadId(); }).join();
    first.block().listenerThreadId = gone;
    EXPECT_EQ(first.handOver({L"a"}), HandOverResult::PostFailed);
    // The turn was given back.
    first.block().listenerThreadId = listener;
    EXPECT_EQ(first.handOver({L"b"}), HandOverResult::Posted);
}

TEST(HandOver, AFirstInstanceThatNeverCopiesIsNotWaitedForLongerThanTheBound) {
    const ScriptedFirstInstance first(true, false);
    EXPECT_EQ(first.handOver({L"a"}, 300), HandOverResult::NotCopied);
    EXPECT_EQ(first.handOver({L"b"}, 300), HandOverResult::NotCopied) << "the turn was given back";
    EXPECT_EQ(first.requests().size(), 2u);
}

TEST(HandOver, TheAreaWaitsWhileAnotherLaunchHasItsTurn) {
    const ScriptedFirstInstance first;
    std::atomic<bool> held = false;
    std::atomic<bool> done = false;
    std::thread other([&] {
        HANDLE turn = OpenMutexW(SYNCHRONIZE, FALSE, turnMutexName(first.name()).c_str());
        WaitForSingleObject(turn, INFINITE);
        held = true;
        while (!done) Sleep(1);
        ReleaseMutex(turn);
        CloseHandle(turn);
    });
    while (!held) Sleep(1);
    EXPECT_EQ(first.handOver({L"a"}, 300), HandOverResult::TurnTimedOut);
    EXPECT_TRUE(first.areaIsZero());
    done = true;
    other.join();
    EXPECT_EQ(first.handOver({L"a"}), HandOverResult::Posted);
}

TEST(HandOver, ATurnLeftByALaunchThatEndedIsTakenOver) {
    const ScriptedFirstInstance first;
    std::thread([&] {
        HANDLE turn = OpenMutexW(SYNCHRONIZE, FALSE, turnMutexName(first.name()).c_str());
        WaitForSingleObject(turn, INFINITE);
        CloseHandle(turn);  // ends without releasing it
    }).join();
    EXPECT_EQ(first.handOver({L"a"}, 2000), HandOverResult::Posted);
}

TEST(HandOver, AFirstInstanceWithoutTurnsIsAskedAsItStands) {
    const ScriptedFirstInstance first(false, false);
    EXPECT_EQ(first.handOver({L"a"}, 300), HandOverResult::Posted) << "no copy is waited for";
}

// ---- roles ----

class InstanceRole : public testing::Test {
protected:
    // A settings file with these lines in [Application].
    std::wstring settings(const std::vector<std::wstring>& lines) {
        std::wstring text = L"[Application]\r\n";
        for (const auto& line : lines) text += line + L"\r\n";
        const std::wstring path = folder / (L"app" + std::to_wstring(++files) + L".ini");
        testsupport::writeUtf16File(path, text);
        return path;
    }

    TempFolder folder{L"roles"};
    int files = 0;
    const std::wstring executable = uniqueExecutablePath();
    const std::wstring name = instanceNameOf(executable);
};

TEST_F(InstanceRole, OnlyExactlyYesOutsideServicesOpensTheChannel) {
    const struct {
        const char* name;
        std::vector<std::wstring> lines;
        bool channel;
    } cases[] = {
        {"yes", {L"Single Instance=yes"}, true},
        {"Service is no service", {L"Single Instance=yes", L"Application Type=Service"}, true},
        {"Yes", {L"Single Instance=Yes"}, false},
        {"YES", {L"Single Instance=YES"}, false},
        {"a service", {L"Single Instance=yes", L"Application Type=service"}, false},
        {"not set", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = settings(c.lines);
        auto launcher = std::make_unique<Launcher>();
        EXPECT_TRUE(launcher->decideInstanceRoleFor(executable, path));
        EXPECT_EQ(launcher->singleInstance, c.channel);
        EXPECT_EQ(launcher->isFirstInstance, c.channel);
        EXPECT_EQ(namedMappingExists(name), c.channel);
        launcher.reset();
        EXPECT_FALSE(namedMappingExists(name));
    }
}

TEST_F(InstanceRole, TheFirstInstanceFillsTheBlockAndItsTeardownEndsTheListener) {
    const std::wstring path = settings({L"Single Instance=yes"});
    auto first = std::make_unique<Launcher>();
    ASSERT_TRUE(first->decideInstanceRoleFor(executable, path));
    ASSERT_TRUE(first->isFirstInstance);
    const auto& block = *static_cast<const SingleInstanceBlock*>(first->instanceBlock.data());
    EXPECT_EQ(block.processId, GetCurrentProcessId());
    EXPECT_EQ(block.messageId, RegisterWindowMessageW(name.c_str()));
    EXPECT_EQ(block.listenerThreadId, first->listenerThread.id());
    EXPECT_NE(block.listenerThreadId, GetCurrentThreadId());
    HANDLE started = OpenEventW(SYNCHRONIZE, FALSE, (name + L"_upr_evt").c_str());
    EXPECT_TRUE(started) << "main's event is named after the instance";
    EXPECT_EQ(WaitForSingleObject(started, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "not set before main";
    CloseHandle(started);

    HANDLE listener = OpenThread(SYNCHRONIZE, FALSE, block.listenerThreadId);
    ASSERT_TRUE(listener);
    first.reset();
    EXPECT_EQ(WaitForSingleObject(listener, 0), WAIT_OBJECT_0) << "the listener has ended";
    CloseHandle(listener);
    EXPECT_FALSE(namedMappingExists(name));

    // The next launch is a first instance again.
    Launcher next;
    ASSERT_TRUE(next.decideInstanceRoleFor(executable, path));
    EXPECT_TRUE(next.isFirstInstance);
}

TEST_F(InstanceRole, ALaterLaunchIsASecondInstanceAndFailsWithArgumentsThatDoNotFit) {
    const std::wstring path = settings({L"Single Instance=yes"});
    Launcher first;
    ASSERT_TRUE(first.decideInstanceRoleFor(executable, path));
    Launcher second;
    second.arguments = {std::wstring(300, L'a'), std::wstring(300, L'b')};
    EXPECT_FALSE(second.decideInstanceRoleFor(executable, path));
    EXPECT_TRUE(second.singleInstance);
    EXPECT_FALSE(second.isFirstInstance);
    const auto* area = static_cast<const SingleInstanceBlock*>(first.instanceBlock.data())->argumentArea;
    EXPECT_TRUE(std::all_of(area, area + kArgumentAreaSize, [](std::uint8_t b) { return b == 0; }));
}

// When a first instance cannot make its objects, the channel is off for it,
// and the block goes too: the next launch is a first instance of its own
// instead of a second instance that asks nobody and ends with -1.
TEST_F(InstanceRole, AFirstInstanceWithoutItsObjectsLetsTheBlockGo) {
    const std::wstring path = settings({L"Single Instance=yes"});
    // Another kind of object under the turn's name: the mutex cannot be made.
    HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, turnMutexName(name).c_str());
    ASSERT_TRUE(squatter);
    Launcher first;
    EXPECT_TRUE(first.decideInstanceRoleFor(executable, path));
    EXPECT_FALSE(first.singleInstance);
    EXPECT_FALSE(namedMappingExists(name));
    CloseHandle(squatter);

    Launcher next;
    ASSERT_TRUE(next.decideInstanceRoleFor(executable, path));
    EXPECT_TRUE(next.singleInstance);
    EXPECT_TRUE(next.isFirstInstance);
}

// ---- who may ask ----


TEST(SenderCheck, TheFileOfTheAskingThreadsProcessCountsNotItsPath) {
    const std::wstring child = testsupport::builtFile(L"recording_child.exe");
    const auto childFile = platform::fileIdentity(child);
    const auto ownFile = ownExecutableIdentity();
    ASSERT_TRUE(childFile);
    ASSERT_TRUE(ownFile);

    EXPECT_TRUE(threadRunsExecutable(GetCurrentThreadId(), *ownFile));
    EXPECT_FALSE(threadRunsExecutable(GetCurrentThreadId(), *childFile));

    // Beside the built child: a hard link stays on its volume (and under Wine
    // on its drive, whose letter makes the volume's serial number).
    const std::wstring folder = testsupport::binaryFolder() + L"\\sender-" + std::to_wstring(GetCurrentProcessId());
    testsupport::makeFolders(folder);
    struct Removed {
        std::wstring path;
        ~Removed() { testsupport::removeTree(path); }
    } removed{folder};
    const std::wstring linked = folder + L"\\linked.exe";
    const std::wstring copied = folder + L"\\copied.exe";

    ASSERT_TRUE(CreateHardLinkW(linked.c_str(), child.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(child.c_str(), copied.c_str(), TRUE));
    const struct {
        std::wstring started;
        bool runsTheChildsFile;
    } cases[] = {
        {child, true},
        {linked, true},   // the same file by another name
        {copied, false},  // the same bytes in another file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::utf8(c.started));
        const StartedChild process(c.started);
        ASSERT_TRUE(process.started);
        EXPECT_EQ(threadRunsExecutable(process.info.dwThreadId, *childFile), c.runsTheChildsFile);
        EXPECT_FALSE(threadRunsExecutable(process.info.dwThreadId, *ownFile));
    }
    DWORD gone = 0;
    std::thread([&gone] { gone = GetCurrentThreadId(); }).join();
    EXPECT_FALSE(threadRunsExecutable(gone, *ownFile)) << "a thread that no longer exists";
}

// ---- the answer ----

class AnswerWait : public testing::Test {
protected:
    void SetUp() override {
        const std::wstring name = instanceNameOf(uniqueExecutablePath());
        second.singleInstance = true;
        second.instanceMapping = platform::SharedMemory::createNamed(name, sizeof(SingleInstanceBlock));
        second.instanceBlock = second.instanceMapping.mapWritable();
        ASSERT_TRUE(second.instanceBlock);
        block().messageId = RegisterWindowMessageW(name.c_str());
        MSG message;
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    }
    SingleInstanceBlock& block() { return *static_cast<SingleInstanceBlock*>(second.instanceBlock.data()); }

    Launcher second;
};

TEST_F(AnswerWait, TheAnswerIsTheLow32BitsOfWParamAsASignedNumber) {
    block().processId = GetCurrentProcessId();
    // Other messages are taken and dropped on the way.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 99, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), block().messageId, static_cast<WPARAM>(INT_PTR{-7}), 0));
    EXPECT_EQ(second.waitForAnswer(), -7);
    if constexpr (sizeof(WPARAM) == 8) {
        ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), block().messageId,
                                       static_cast<WPARAM>(0x1'0000'0005ull), 0));
        EXPECT_EQ(second.waitForAnswer(), 5);
    }
}

TEST_F(AnswerWait, AFirstInstanceThatEndedGivesItsExitCode) {
    StartedChild child(testsupport::builtFile(L"recording_child.exe"));
    ASSERT_TRUE(child.started);
    TerminateProcess(child.info.hProcess, 4242);
    WaitForSingleObject(child.info.hProcess, 5000);
    block().processId = child.info.dwProcessId;  // our handle keeps its id
    EXPECT_EQ(second.waitForAnswer(), 4242);
}

TEST_F(AnswerWait, AFirstInstanceThatCannotBeOpenedGivesZero) {
    block().processId = 0;
    EXPECT_EQ(second.waitForAnswer(), 0);
}

// ---- whom the channel trusts ----

// The listener's id appears in the block only once the listener can take
// posts. While its thread exists but has not yet run any of its code (the
// loader lock is held), the block names no thread that a post cannot reach.
TEST_F(InstanceRole, TheBlockNamesTheListenerOnlyOnceItsQueueExists) {
    const std::wstring path = settings({L"Single Instance=yes"});
    Launcher first;
    std::promise<void> decide;
    std::promise<bool> decided;
    auto decidedFuture = decided.get_future();
    // The deciding thread exists before the lock is taken: no new thread
    // could start while it is held.
    std::thread role([&] {
        decide.get_future().wait();
        decided.set_value(first.decideInstanceRoleFor(executable, path));
    });
    const auto listenerNamed = [this]() -> std::uint32_t {
        HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
        if (!mapping) return 0;
        std::uint32_t ids[2] = {};
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof ids)) {
            std::memcpy(ids, view, sizeof ids);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
        // The process id is written just before the listener is started.
        return ids[1] == 0 ? 0 : ids[0];
    };
    {
        LoaderLockHold hold;
        const bool held = hold.waitUntilHeld();
        EXPECT_TRUE(held);
        decide.set_value();
        if (held) {
            HANDLE mapping = nullptr;
            for (int i = 0; i < 3000 && !mapping; ++i) {
                mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
                if (!mapping) Sleep(10);
            }
            EXPECT_TRUE(mapping) << "the block was not made";
            if (mapping) CloseHandle(mapping);
            // For a while the listener cannot run: whatever the block names
            // then must take a post.
            const DWORD until = GetTickCount() + 300;
            while (static_cast<LONG>(until - GetTickCount()) > 0) {
                if (const std::uint32_t listener = listenerNamed()) {
                    EXPECT_TRUE(PostThreadMessageW(listener, WM_NULL, 0, 0)) << "named before its queue existed";
                    break;
                }
                Sleep(1);
            }
        }
    }
    role.join();
    EXPECT_TRUE(decidedFuture.get());
    ASSERT_TRUE(first.isFirstInstance);
    const std::uint32_t listener = listenerNamed();
    EXPECT_EQ(listener, first.listenerThread.id());
    EXPECT_TRUE(PostThreadMessageW(listener, WM_NULL, 0, 0));
}

// A block is another program's when the process it names does not run this
// executable, or when its listener is not a thread of that process: nothing
// is written into it and nothing is posted.
TEST(HandOver, ABlockOfAnotherProgramGetsNothing) {
    const StartedChild child(testsupport::builtFile(L"recording_child.exe"));
    ASSERT_TRUE(child.started);
    const struct {
        const char* name;
        std::uint32_t processId;
        std::uint32_t listenerThreadId;  // 0: the scripted first instance's own
    } cases[] = {
        {"another executable's process and thread", child.info.dwProcessId, child.info.dwThreadId},
        {"this executable's process, another's thread", GetCurrentProcessId(), child.info.dwThreadId},
        {"another executable's process, this one's thread", child.info.dwProcessId, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptedFirstInstance first;
        first.block().processId = c.processId;
        if (c.listenerThreadId != 0) first.block().listenerThreadId = c.listenerThreadId;
        EXPECT_EQ(first.handOver({L"one-time-code"}), HandOverResult::BlockOfAnotherProgram);
        EXPECT_TRUE(first.areaIsZero());
        EXPECT_TRUE(first.requests().empty());
    }
}

// The event by which the first instance tells a launch that its arguments
// were copied grants the user setting it and waiting for it, and nothing
// else: so a first instance of the same user can set it also when the launch
// runs elevated, whose token's default DACL would grant only Administrators
// and SYSTEM.
TEST(HandOver, TheCopiedEventGrantsTheUserSettingAndWaitingAlone) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    std::vector<std::uint8_t> user(256);
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size));
    CloseHandle(token);
    const PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;

    struct Seen {
        bool opened = false;
        bool setAndWaitOpen = false;
        DWORD aces = 0;
        BYTE type = 0xFF;
        ACCESS_MASK mask = 0;
        bool theUser = false;
    };
    std::promise<Seen> seen;
    ScriptedFirstInstance first;
    first.inspectEachRequest([&](std::uint32_t asking) {
        Seen found;
        const std::wstring event = copiedEventName(first.name(), asking);
        if (HANDLE readable = OpenEventW(READ_CONTROL, FALSE, event.c_str())) {
            found.opened = true;
            PACL dacl = nullptr;
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            if (GetSecurityInfo(readable, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor) == ERROR_SUCCESS &&
                dacl) {
                found.aces = dacl->AceCount;
                void* ace = nullptr;
                if (dacl->AceCount > 0 && GetAce(dacl, 0, &ace)) {
                    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
                    found.type = allowed->Header.AceType;
                    found.mask = allowed->Mask;
                    found.theUser = EqualSid(const_cast<DWORD*>(&allowed->SidStart), userSid);
                }
            }
            if (descriptor) LocalFree(descriptor);
            CloseHandle(readable);
        }
        if (HANDLE settable = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, event.c_str())) {
            found.setAndWaitOpen = true;
            CloseHandle(settable);
        }
        seen.set_value(found);
    });
    ASSERT_EQ(first.handOver({L"a"}), HandOverResult::Posted);
    const Seen found = seen.get_future().get();
    ASSERT_TRUE(found.opened) << "its owner may read its descriptor";
    EXPECT_EQ(found.aces, 1u);
    EXPECT_EQ(found.type, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(found.mask, static_cast<ACCESS_MASK>(EVENT_MODIFY_STATE | SYNCHRONIZE));
    EXPECT_TRUE(found.theUser);
    EXPECT_TRUE(found.setAndWaitOpen);
}

// A requester counts when its image has the path the first instance was
// started from, letter case aside, whatever its file is now; another path
// counts only for the same file.
TEST(SenderCheck, AnImageAtTheSamePathCountsWhateverItsFile) {
    const std::wstring childPath = testsupport::builtFile(L"recording_child.exe");
    const StartedChild child(childPath);
    ASSERT_TRUE(child.started);
    std::wstring otherCase = childPath;
    CharUpperBuffW(otherCase.data(), static_cast<DWORD>(otherCase.size()));
    const auto ownFile = ownExecutableIdentity();
    ASSERT_TRUE(ownFile);

    LauncherExecutable samePathOtherFile;
    samePathOtherFile.file = ownFile;
    samePathOtherFile.path = otherCase;
    EXPECT_TRUE(threadRunsExecutable(child.info.dwThreadId, samePathOtherFile));
    EXPECT_TRUE(processRunsExecutable(child.info.dwProcessId, samePathOtherFile));

    LauncherExecutable elsewhere;
    elsewhere.file = ownFile;
    elsewhere.path = testsupport::binaryFolder() + L"\\elsewhere\\recording_child.exe";
    EXPECT_FALSE(threadRunsExecutable(child.info.dwThreadId, elsewhere));
    EXPECT_TRUE(isThreadOfThisProcess(GetCurrentThreadId()));
    EXPECT_FALSE(isThreadOfThisProcess(child.info.dwThreadId));
}

// Messages before the answer are dropped on the way, and an answer that is
// in the queue when the first instance is seen to have ended is still taken.
TEST_F(AnswerWait, AnAnswerBehindOtherMessagesIsTakenAlsoOnceTheFirstInstanceHasEnded) {
    StartedChild child(testsupport::builtFile(L"recording_child.exe"));
    ASSERT_TRUE(child.started);
    TerminateProcess(child.info.hProcess, 4242);
    WaitForSingleObject(child.info.hProcess, 5000);
    block().processId = child.info.dwProcessId;
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 5, 99, 0));
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), block().messageId, 11, 0));
    EXPECT_EQ(second.waitForAnswer(), 11);
}

} // namespace
