#include "vmhost/helper_exit_watch.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "platform/process.h"

#include <atomic>

namespace {
// The VM calls its exit hook with nothing but the code.
std::atomic<const HelperExitWatch*> activeWatch{nullptr};
} // namespace

HelperExitWatch::HelperExitWatch(const Launcher& launcher, std::wstring message)
    : launcher_(launcher), message_(std::move(message)) {
    activeWatch.store(this);
}

HelperExitWatch::~HelperExitWatch() { activeWatch.store(nullptr); }

void HelperExitWatch::onVmExit() {
    const HelperExitWatch* watch = activeWatch.load();
    if (!watch) return;
    // The VM has stopped every Java thread by now and is taking itself down:
    // no JNI here, only the message and the end.
    showErrorMessage(watch->launcher_.messageOwnerWindow, watch->message_);
    platform::exitProcess(-1);
}
