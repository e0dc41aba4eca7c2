#include "vmhost/helper_exit_watch.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "platform/process.h"

#include <atomic>

namespace {
// The VM calls its exit hook with nothing but the code.
std::atomic<const HelperExitWatch*> activeWatch{nullptr};
} // namespace

HelperExitWatch::HelperExitWatch(const Launcher& launcher, MessageId id, Marked<std::wstring> message)
    : launcher_(launcher), id_(id), message_(std::move(message)) {
    activeWatch.store(this);
}

HelperExitWatch::~HelperExitWatch() { activeWatch.store(nullptr); }

void HelperExitWatch::onVmExit() {
    const HelperExitWatch* watch = activeWatch.load();
    if (!watch) return;
    // The VM has stopped every Java thread by now and is taking itself down:
    // no JNI here, only the message and the end.
    const Launcher& launcher = watch->launcher_;
    showErrorText(launcher.messageOwner(), watch->id_, watch->message_);
    launcher.record.note("exit", {{"code", -1}, {"reason", "launcher-helper-gave-up"}});
    platform::exitProcess(-1);
}
