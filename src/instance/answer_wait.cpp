#include "core/launcher.h"
#include "instance/instance_block.h"
#include "platform/process.h"
#include "platform/thread_messages.h"
#include "platform/threads.h"

std::int32_t Launcher::waitForAnswer() {
    SingleInstanceBlock& block = *static_cast<SingleInstanceBlock*>(instanceBlock.data());
    const platform::ObservedProcess firstInstance = platform::ObservedProcess::open(loadShared(block.processId));
    if (!firstInstance) return 0;
    const std::uint32_t messageId = loadShared(block.messageId);
    for (;;) {
        // One message a pass; any other than the answer is dropped.
        if (const auto message = platform::takeThreadMessage(); message && message->message == messageId)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(message->wParam));
        const auto code = firstInstance.exitCode();
        // When the first instance's state cannot be read, there is no answer
        // to wait for: the launch counts as failed.
        if (!code) return -1;
        if (*code != platform::kStillActive) return static_cast<std::int32_t>(*code);
        platform::sleepMilliseconds(100);
    }
}
