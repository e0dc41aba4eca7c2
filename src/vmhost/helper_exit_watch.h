#pragma once
// The runtime's launcher helper gives up on a main class it cannot use by
// ending the process itself, with System.exit(1) and a line on the error
// stream that a windowed application's user never sees. While a watch
// exists, such an exit is the helper's: the VM's exit hook shows the watch's
// message and ends the process with -1 instead.

#include "core/messages.h"

#include <string>

class Launcher;

class HelperExitWatch {
public:
    // One watch at a time; the message box is owned by the launcher's
    // message owner window at the time of the exit.
    HelperExitWatch(const Launcher& launcher, MessageId id, Marked<std::wstring> message);
    ~HelperExitWatch();
    HelperExitWatch(const HelperExitWatch&) = delete;
    HelperExitWatch& operator=(const HelperExitWatch&) = delete;

    // Called by the VM's exit hook, on whatever thread the VM ends on; returns
    // at once when no watch exists.
    static void onVmExit();

private:
    const Launcher& launcher_;
    MessageId id_;
    Marked<std::wstring> message_;
};
