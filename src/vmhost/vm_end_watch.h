#pragma once
// Two ends of the VM that a windowed application's user would never learn
// the reason of, since the VM tells it only on the error stream:
// - the runtime's launcher helper gives up on a main class, jar or module
//   it cannot use by ending the process itself, with System.exit(1);
// - the VM aborts while it is being created when the boot layer cannot be
//   made, as when the main module is not on the module path.
// While a watch exists, such an end of the VM (its exit, or its abort) shows
// the watch's message and ends the process with -1 instead.

#include "core/messages.h"

#include <string>

class Launcher;

enum class VmEnd { Exit, Abort };

class VmEndWatch {
public:
    // One watch at a time; the message box is owned by the launcher's
    // message owner window at the time of the end. The reason is the record's
    // word for it.
    VmEndWatch(const Launcher& launcher, VmEnd end, const char* reason, MessageId id, Marked<std::wstring> message);
    ~VmEndWatch();
    VmEndWatch(const VmEndWatch&) = delete;
    VmEndWatch& operator=(const VmEndWatch&) = delete;

    // Called by the VM's exit and abort hooks, on whatever thread the VM ends
    // on; each returns at once unless a watch of that end exists.
    static void onVmExit();
    static void onVmAbort();

private:
    [[noreturn]] void endProcess() const;

    const Launcher& launcher_;
    VmEnd end_;
    const char* reason_;
    MessageId id_;
    Marked<std::wstring> message_;
};
