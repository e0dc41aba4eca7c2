// Which role this launch takes in the single-instance channel, and the
// channel's part of the teardown.
#include "config/settings_paths.h"
#include "core/launcher.h"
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
// not be made.
bool openFirstInstance(Launcher& launcher) {
    SingleInstanceBlock& block = blockOf(launcher);
    // Its result is not needed: without the event, main is simply not waited for.
    launcher.mainStartedEvent = platform::Event::createManualReset(mainStartedEventName(launcher.instanceName));
    // Made before the listener's id appears in the block, so that a second
    // instance that sees the id finds the turn too.
    launcher.instanceTurn = platform::Mutex::createNamed(turnMutexName(launcher.instanceName));
    if (!launcher.instanceTurn) return false;
    const std::uint32_t messageId = platform::registerWindowMessage(launcher.instanceName);
    storeShared(block.messageId, messageId);
    if (messageId == 0) return false;
    storeShared(block.processId, platform::currentProcessId());
    launcher.listenerThread = platform::Thread::start(Launcher::listenerThreadMain, &launcher);
    if (!launcher.listenerThread) return false;
    storeShared(block.listenerThreadId, launcher.listenerThread.id());
    return true;
}

} // namespace

bool Launcher::decideInstanceRole() {
    const auto files = launcherFiles(messageOwnerWindow);
    return files && decideInstanceRoleFor(files->executable, files->settingsFile);
}

bool Launcher::decideInstanceRoleFor(const std::wstring& executable, const std::wstring& settingsFile) {
    {
        const LayeredSettingsFile settings = openLayeredSettings(settingsFile);
        if (settings.readValue(kApplicationSection, L"Application Type") == L"service") return true;
        if (settings.readValue(kApplicationSection, L"Single Instance") != L"yes") return true;
    }
    singleInstance = true;
    instanceName = instanceNameOf(executable);

    instanceMapping = platform::SharedMemory::createNamed(instanceName, sizeof(SingleInstanceBlock));
    if (!instanceMapping) {
        singleInstance = false;
        return true;
    }
    isFirstInstance = instanceMapping.creationError() == 0;
    instanceBlock = instanceMapping.mapWritable();
    if (!instanceBlock) {
        turnChannelOff(*this);
        return true;
    }

    if (isFirstInstance) {
        if (!openFirstInstance(*this)) turnChannelOff(*this);
        return true;
    }
    return handOverArguments(blockOf(*this), instanceName, arguments) == HandOverResult::Posted;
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
