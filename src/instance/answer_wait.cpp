#include "core/launcher.h"
#include "instance/instance_block.h"
#include "platform/process.h"
#include "platform/thread_messages.h"
#include "platform/threads.h"

std::int32_t Launcher::waitForAnswer() {
    SingleInstanceBlock& block = *static_cast<SingleInstanceBlock*>(instanceBlock.data());
    const std::uint32_t firstInstanceId = loadShared(block.processId);
    const platform::ObservedProcess firstInstance = platform::ObservedProcess::open(firstInstanceId);
    const auto ends = [this, firstInstanceId](const char* reason, std::int32_t code) {
        exitReason = reason;
        record.note("answer", {{"first-instance", firstInstanceId}, {"code", code}, {"reason", reason}});
        return code;
    };
    if (!firstInstance) return ends("first-instance-not-found", 0);
    const std::uint32_t messageId = loadShared(block.messageId);
    for (;;) {
        // One message a pass; any other than the answer is dropped.
        if (const auto message = platform::takeThreadMessage(); message && message->message == messageId)
            return ends("answer-of-the-first-instance",
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(message->wParam)));
        const auto code = firstInstance.exitCode();
        // When the first instance's state cannot be read, there is no answer
        // to wait for: the launch counts as failed.
        if (!code) return ends("first-instance-state-unknown", -1);
        // A process may end with the code 259 itself, which GetExitCodeProcess
        // cannot tell from a running one: its handle tells.
        if (*code != platform::kStillActive || firstInstance.hasEnded())
            return ends("first-instance-ended", static_cast<std::int32_t>(*code));
        platform::sleepMilliseconds(100);
    }
}
