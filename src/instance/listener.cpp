// The first instance's listener: takes each request of a second instance as
// it arrives and starts a dispatch thread for it.
#include "core/launcher.h"
#include "instance/instance_block.h"
#include "instance/instance_names.h"
#include "instance/instance_request.h"
#include "instance/sender_check.h"
#include "platform/thread_messages.h"

#include <cstring>
#include <memory>

namespace {

// Null when the request is to be served, else why it is dropped; tells its
// launch that the argument area has been copied. The area must be copied
// before this: the launch holds its turn until it has closed its event, so
// an event that can still be opened proves that the copy holds that launch's
// arguments. A launch that has given up has closed its event, and its
// request is dropped. A request that names a thread of this process is never
// served: no launch asks itself, and the answer would arrive here as one
// more request.
const char* refuseRequest(const Launcher& launcher, const LauncherExecutable& executable,
                          std::uint32_t requestingThreadId) {
    if (isThreadOfThisProcess(requestingThreadId)) return "own-process";
    if (!threadRunsExecutable(requestingThreadId, executable)) return "other-executable";
    const platform::Event copied =
        platform::Event::openForSetting(copiedEventName(launcher.instanceName, requestingThreadId));
    if (!copied) return "launch-gave-up";
    copied.set();
    return nullptr;
}

} // namespace

std::uint32_t Launcher::listenerThreadMain(void* argument) {
    Launcher& launcher = *static_cast<Launcher*>(argument);
    platform::ensureMessageQueue();
    launcher.listenerReady.set();
    SingleInstanceBlock& block = *static_cast<SingleInstanceBlock*>(launcher.instanceBlock.data());
    // This process registered the message and wrote it before starting the
    // listener; the copy in the block is not read again.
    const std::uint32_t messageId = loadShared(block.messageId);
    // Taken once: an update may replace the file while this process runs.
    const LauncherExecutable executable = ownExecutable();

    while (const auto message = platform::waitForThreadMessage()) {
        if (message->message != messageId) continue;
        auto request = std::make_unique<InstanceRequest>();
        request->launcher = &launcher;
        request->requestingThreadId = static_cast<std::uint32_t>(message->wParam);
        request->messageId = messageId;
        std::memcpy(request->argumentArea.data(), block.argumentArea, request->argumentArea.size());
        if (const char* refused = refuseRequest(launcher, executable, request->requestingThreadId)) {
            launcher.record.note("request", {{"thread", request->requestingThreadId}, {"served", false},
                                             {"reason", refused}});
            continue;
        }
        launcher.record.note("request", {{"thread", request->requestingThreadId}, {"served", true}});
        // The thread is not waited for; it frees the request.
        const platform::Thread dispatch = platform::Thread::start(Launcher::dispatchRequest, request.get());
        if (dispatch) (void)request.release();
    }
    return 0;
}
