#include "core/launcher.h"
#include "instance/instance_block.h"
#include "platform/process.h"
#include "platform/thread_messages.h"

#include <optional>

namespace {

// The longest one wait lasts before the first instance's state is read
// again. The answer, and the end of a first instance whose handle can be
// waited on, end the wait at once.
constexpr std::uint32_t kLookAgainMilliseconds = 100;

// The answer among the messages in this thread's queue; every other message
// is taken and dropped.
std::optional<std::int32_t> takeAnswer(std::uint32_t messageId) {
    while (const auto message = platform::takeThreadMessage())
        if (message->message == messageId)
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(message->wParam));
    return std::nullopt;
}

} // namespace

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
        if (const auto answer = takeAnswer(messageId)) return ends("answer-of-the-first-instance", *answer);
        // A process may end with the code 259 itself, which GetExitCodeProcess
        // cannot tell from a running one: its handle tells. The handle is
        // asked first, so that the code read after it is the final one even
        // when the process ends between the two.
        const bool ended = firstInstance.hasEnded();
        const auto code = firstInstance.exitCode();
        // When the first instance's state cannot be read, there is no answer
        // to wait for: the launch counts as failed.
        if (!code) return ends("first-instance-state-unknown", -1);
        if (ended || *code != platform::kStillActive) {
            // An answer posted just before the end came after the last look.
            if (const auto answer = takeAnswer(messageId)) return ends("answer-of-the-first-instance", *answer);
            return ends("first-instance-ended", static_cast<std::int32_t>(*code));
        }
        firstInstance.waitForEndOrThreadMessage(kLookAgainMilliseconds);
    }
}
