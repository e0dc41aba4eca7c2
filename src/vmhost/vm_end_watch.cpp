#include "vmhost/vm_end_watch.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "platform/process.h"

#include <atomic>

namespace {
// The VM calls its hooks with nothing but the exit code.
std::atomic<const VmEndWatch*> activeWatch{nullptr};
} // namespace

VmEndWatch::VmEndWatch(const Launcher& launcher, VmEnd end, const char* reason, MessageId id,
                       Marked<std::wstring> message)
    : launcher_(launcher), end_(end), reason_(reason), id_(id), message_(std::move(message)) {
    activeWatch.store(this);
}

VmEndWatch::~VmEndWatch() { activeWatch.store(nullptr); }

void VmEndWatch::onVmExit() {
    const VmEndWatch* watch = activeWatch.load();
    if (watch && watch->end_ == VmEnd::Exit) watch->endProcess();
}

void VmEndWatch::onVmAbort() {
    const VmEndWatch* watch = activeWatch.load();
    if (watch && watch->end_ == VmEnd::Abort) watch->endProcess();
}

void VmEndWatch::endProcess() const {
    // The VM has stopped every Java thread by now, or never started them:
    // no JNI here, only the message and the end.
    showErrorText(launcher_.messageOwner(), id_, message_);
    launcher_.record.note("exit", {{"code", -1}, {"reason", reason_}});
    platform::exitProcess(-1);
}
