#include "instance/hand_over.h"

#include "instance/argument_area.h"
#include "instance/instance_names.h"
#include "instance/sender_check.h"
#include "platform/process.h"
#include "platform/thread_messages.h"
#include "platform/threads.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// Milliseconds left until the deadline, 0 once it has passed.
std::uint32_t remainingUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<std::uint32_t>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// How often a launch looks whether a first instance still starting has
// named its listener.
constexpr std::uint32_t kListenerPollMilliseconds = 5;

// The listener's id once the block names it, within the deadline; 0 when it
// does not by then, or when the process that made the block has ended
// without naming one. A launch that found the block a moment after the
// first instance made it thus still hands its arguments over.
std::uint32_t waitForListener(SingleInstanceBlock& block, std::chrono::steady_clock::time_point deadline) {
    platform::ObservedProcess maker;
    for (;;) {
        if (const std::uint32_t listener = loadShared(block.listenerThreadId)) return listener;
        if (!maker) {
            if (const std::uint32_t processId = loadShared(block.processId))
                maker = platform::ObservedProcess::open(processId);
        }
        if (maker && maker.hasEnded()) return loadShared(block.listenerThreadId);
        const std::uint32_t left = remainingUntil(deadline);
        if (left == 0) return 0;
        platform::sleepMilliseconds(std::min(left, kListenerPollMilliseconds));
    }
}

// Holds the turn while it lives.
class Turn {
public:
    explicit Turn(const platform::Mutex& mutex) : mutex_(mutex) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { mutex_.release(); }

private:
    const platform::Mutex& mutex_;
};

} // namespace

HandOverResult handOverArguments(SingleInstanceBlock& block, const std::wstring& instanceName,
                                 const ArgumentList& arguments, std::uint32_t timeoutMilliseconds) {
    if (!argumentsFitArea(arguments)) return HandOverResult::ArgumentsTooLarge;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);

    // A first instance still starting names its listener only once it can
    // take a post: the area is left alone until then.
    const std::uint32_t listenerThreadId = waitForListener(block, deadline);
    const std::uint32_t messageId = loadShared(block.messageId);
    if (listenerThreadId == 0) return HandOverResult::NoListener;
    // A listener that is gone cannot take the request, as a post would show.
    const auto listenerProcessId = platform::processIdOfThread(listenerThreadId);
    if (!listenerProcessId) return HandOverResult::PostFailed;
    // Whoever made the block would receive the arguments: a block that
    // another program made under this name first gets nothing. Its listener
    // must be a thread of the process it names, and that process must run
    // this executable.
    if (*listenerProcessId != loadShared(block.processId) ||
        !processRunsExecutable(*listenerProcessId, ownExecutable()))
        return HandOverResult::BlockOfAnotherProgram;

    const platform::Mutex turnMutex = platform::Mutex::openNamed(turnMutexName(instanceName));
    const bool takesTurns = static_cast<bool>(turnMutex);
    if (takesTurns && !turnMutex.acquire(remainingUntil(deadline))) return HandOverResult::TurnTimedOut;
    std::optional<Turn> turn;
    if (takesTurns) turn.emplace(turnMutex);

    const std::uint32_t thisThread = platform::currentThreadId();
    // Made before the request is posted: the listener serves only requests
    // whose launch still waits for this event. A first instance of the same
    // user must be able to set it also when this launch runs elevated.
    const platform::Event copied =
        platform::Event::createManualResetForUser(copiedEventName(instanceName, thisThread));
    if (copied.existedBefore()) copied.reset();

    writeArgumentArea(block.argumentArea, arguments);
    // The answer is posted to this thread: its queue must exist before then,
    // and an elevated launch must take it from a first instance without
    // elevation.
    platform::ensureMessageQueue();
    platform::acceptMessageFromLowerIntegrity(messageId);
    if (!platform::postThreadMessage(listenerThreadId, messageId, thisThread, 0)) return HandOverResult::PostFailed;
    if (takesTurns && !copied.waitFor(remainingUntil(deadline))) return HandOverResult::NotCopied;
    return HandOverResult::Posted;
}
