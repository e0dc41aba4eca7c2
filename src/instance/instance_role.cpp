// Which role this launch takes in the single-instance channel, and the
// channel's part of the teardown.
#include "config/settings_paths.h"
#include "core/launcher.h"
#include "instance/argument_area.h"
#include "instance/hand_over.h"
#include "instance/instance_block.h"
#include "instance/instance_names.h"
#include "platform/process.h"
#include "platform/thread_messages.h"

namespace {

const std::wstring kApplicationSection = L"Application";

// How long the teardown waits for the listener after each WM_QUIT before it
// looks at the listener's exit code again.
constexpr std::uint32_t kListenerQuitWaitMilliseconds = 50;

SingleInstanceBlock& blockOf(const Launcher& launcher) {
    return *static_cast<SingleInstanceBlock*>(launcher.instanceBlock.data());
}

// The channel is off for this process. Its objects go at once, so that the
// next launch makes the block anew and becomes a first instance itself,
// instead of asking a first instance that has no listener.
void turnChannelOff(Launcher& launcher) {
    launcher.singleInstance = false;
    launcher.instanceTurn = {};
    launcher.instanceBlock.reset();
    launcher.instanceMapping.reset();
}

// The first instance's objects. False when one that the channel needs could
// not be made, and why.
const char* openFirstInstance(Launcher& launcher) {
    SingleInstanceBlock& block = blockOf(launcher);
    // Its result is not needed: without the event, main is simply not waited for.
    launcher.mainStartedEvent = platform::Event::createManualReset(mainStartedEventName(launcher.instanceName));
    // Made before the listener's id appears in the block, so that a second
    // instance that sees the id finds the turn too.
    launcher.instanceTurn = platform::Mutex::createNamed(turnMutexName(launcher.instanceName));
    if (!launcher.instanceTurn) return "turn-mutex-not-made";
    const std::uint32_t messageId = platform::registerWindowMessage(launcher.instanceName);
    storeShared(block.messageId, messageId);
    if (messageId == 0) return "message-not-registered";
    storeShared(block.processId, platform::currentProcessId());
    launcher.listenerReady = platform::Event::createManualReset();
    if (!launcher.listenerReady) return "listener-not-started";
    launcher.listenerThread = platform::Thread::start(Launcher::listenerThreadMain, &launcher);
    if (!launcher.listenerThread) return "listener-not-started";
    // A post to a thread that has no message queue yet fails: the id appears
    // in the block only once the listener can take requests.
    launcher.listenerReady.wait();
    storeShared(block.listenerThreadId, launcher.listenerThread.id());
    return nullptr;
}

const char* handOverWord(HandOverResult result) {
    switch (result) {
    case HandOverResult::Posted: return "posted";
    case HandOverResult::ArgumentsTooLarge: return "arguments-too-large";
    case HandOverResult::NoListener: return "no-listener";
    case HandOverResult::BlockOfAnotherProgram: return "block-of-another-program";
    case HandOverResult::TurnTimedOut: return "turn-timed-out";
    case HandOverResult::PostFailed: return "post-failed";
    case HandOverResult::NotCopied: return "not-copied";
    }
    return "unknown";
}

// The arguments a second instance hands over, as the record shows them.
void recordForwarded(const LaunchRecord& record, const ArgumentList& arguments) {
    record.note("forwarded", {{"count", arguments.size()}, {"bytes", forwardedArgumentBytes(arguments)}});
    for (std::size_t index = 0; index < arguments.size(); ++index)
        record.note("forwarded argument", {{"index", index}, {"text", arguments[index]}});
}

} // namespace

bool Launcher::decideInstanceRole() {
    const auto files = launcherFiles(messageOwner());
    return files && decideInstanceRoleFor(files->executable, files->settingsFile);
}

bool Launcher::decideInstanceRoleFor(const std::wstring& executable, const std::wstring& settingsFile) {
    // A reason that restates a setting carries its mark.
    const auto noChannel = [this](const char* reason, bool embedded = false) {
        record.note("single instance", {{"role", "none"}, RecordFact("reason", reason).withheldIf(embedded)});
        return true;
    };
    {
        const LayeredSettingsFile settings = openLayeredSettings(settingsFile);
        const Marked<std::wstring> type = settings.readMarked(kApplicationSection, L"Application Type");
        if (type.value == L"service") return noChannel("service", type.embedded);
        const Marked<std::wstring> asked = settings.readMarked(kApplicationSection, L"Single Instance");
        if (asked.value != L"yes") return noChannel("not-asked-for", asked.embedded);
    }
    singleInstance = true;
    instanceName = instanceNameOf(executable);

    instanceMapping = platform::SharedMemory::createNamed(instanceName, sizeof(SingleInstanceBlock));
    if (!instanceMapping) {
        singleInstance = false;
        return noChannel("block-not-made");
    }
    isFirstInstance = instanceMapping.creationError() == 0;
    instanceBlock = instanceMapping.mapWritable();
    if (!instanceBlock) {
        turnChannelOff(*this);
        return noChannel("block-not-mapped");
    }

    if (isFirstInstance) {
        if (const char* failure = openFirstInstance(*this)) {
            turnChannelOff(*this);
            return noChannel(failure);
        }
        record.note("single instance", {{"role", "first-instance"}, {"name", instanceName}});
        return true;
    }
    record.note("single instance", {{"role", "second-instance"}, {"name", instanceName}});
    if (record.enabled()) recordForwarded(record, arguments);
    const HandOverResult handedOver = handOverArguments(blockOf(*this), instanceName, arguments);
    record.note("hand-over", {{"result", handOverWord(handedOver)}});
    // Arguments are handed to the application alone: this launch runs it itself.
    if (handedOver == HandOverResult::BlockOfAnotherProgram) {
        turnChannelOff(*this);
        return noChannel("block-of-another-program");
    }
    return handedOver == HandOverResult::Posted;
}

void Launcher::closeInstanceChannel() {
    if (!singleInstance) return;
    if (isFirstInstance && listenerThread) {
        // WM_QUIT can be posted only once the listener has its queue: post
        // again until it has ended.
        for (;;) {
            (void)platform::postQuitMessage(listenerThread.id());
            (void)listenerThread.waitFor(kListenerQuitWaitMilliseconds);
            const auto code = listenerThread.exitCode();
            if (!code || *code != platform::kStillActive) break;
        }
        listenerThread = {};
    }
    instanceBlock.reset();
    instanceMapping.reset();
    instanceTurn = {};
}
