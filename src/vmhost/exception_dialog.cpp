/*
 * Shows a Java exception's stack trace and asks whether the application is to stop.
 * Launcher::showExceptionDialog gets the trace, runs the dialog modally and records the choice;
 * the dialog fills its controls in onInitDialog and leaves later messages to the layout.
 */
#include "vmhost/exception_dialog.h"

#include "core/launcher.h"
#include "platform/dialog_controls.h"
#include "dialog_ids.h"

namespace {
constexpr int kIgnore = 1;  // IDOK, the default button
constexpr int kStop = 2;    // IDCANCEL
}

// The result is compared with Ignore rather than Stop, so that every other outcome, a failed
// creation included, means stop.
bool ExceptionDialog::askWhetherToStop(platform::WindowHandle owner) {
    // Stop also arrives from the close box and Escape.
    return runModal(IDD_EXCEPTION, owner) != kIgnore;
}

bool ExceptionDialog::onInitDialog() {
    setItemText(IDC_STACK_TRACE, stackTrace_);
    platform::makeEditReadOnly(item(IDC_STACK_TRACE));
    platform::showSystemErrorIcon(item(IDC_EXCEPTION_ICON));
    centre();
    using namespace platform;
    // Extra room goes to the trace and the group, while the buttons keep their distance from the
    // bottom right corner.
    layout_.attach(window(), {
                                 {IDC_EXCEPTION_GROUP, kAnchorGrowWidth | kAnchorGrowHeight},
                                 {IDC_EXCEPTION_ICON, kAnchorStay},
                                 {IDC_EXCEPTION_INTRO, kAnchorGrowWidth},
                                 {IDC_STACK_TRACE, kAnchorGrowWidth | kAnchorGrowHeight},
                                 {IDC_EXCEPTION_CHOICE, kAnchorGrowWidth | kAnchorMoveDown},
                                 {IDC_EXCEPTION_WARNING, kAnchorGrowWidth | kAnchorMoveDown},
                                 {kIgnore, kAnchorMoveRight | kAnchorMoveDown},
                                 {kStop, kAnchorMoveRight | kAnchorMoveDown},
                             });
    // The focus on Ignore rather than in the edit box, where the dialog
    // manager would select the whole trace.
    platform::focusControl(item(kIgnore));
    // As in WM_INITDIALOG, false keeps the focus set above; with true the dialog manager would set
    // its own.
    return false;
}

bool ExceptionDialog::onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    result = 0;
    return layout_.handleMessage(message, wParam, lParam);
}

bool Launcher::showExceptionDialog(jthrowable exception) {
    const std::wstring trace = exceptionStackTrace(exception);
    if (trace.empty()) {
        record.note("exception dialog", {{"shown", false}, {"reason", "no-stack-trace"}});
        return false;  // nothing to show: the application goes on
    }
    ExceptionDialog dialog(trace);
    // Recorded before the modal call, so the entry exists even if the process ends while the
    // dialog is open.
    record.note("exception dialog", {{"shown", true}});
    const bool stop = dialog.askWhetherToStop(platform::activeWindow());
    record.note("exception dialog", {{"choice", stop ? "stop" : "ignore"}});
    return stop;
}
