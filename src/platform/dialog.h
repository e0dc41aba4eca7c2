#pragma once
// Modal dialogs from the launcher's dialog templates. A dialog class derives
// from Dialog and answers the messages it cares about; the template, the
// dialog manager and the default buttons do the rest.

#include "platform/handles.h"

#include <cstdint>
#include <string>

namespace platform {

class Dialog {
public:
    Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    virtual ~Dialog() = default;

    // DialogBoxParamW with the template of this id from the launcher's own
    // module. Returns the value given to endDialog, or -1 when the dialog
    // cannot be created.
    std::intptr_t runModal(int templateId, WindowHandle owner);

protected:
    // WM_INITDIALOG. True lets the dialog manager set the focus.
    virtual bool onInitDialog() { return true; }
    // WM_COMMAND. By default OK (1) and Cancel (2, which Escape and the close
    // box also send) end the dialog with their id.
    virtual void onCommand(int controlId, int notification);
    // Every other message; true when handled, with the procedure's result.
    virtual bool onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

    [[nodiscard]] WindowHandle window() const noexcept { return window_; }
    [[nodiscard]] WindowHandle item(int controlId) const;
    void setItemText(int controlId, const std::wstring& text) const;
    [[nodiscard]] std::wstring itemText(int controlId) const;
    void enableItem(int controlId, bool enabled) const;
    // Shows the system's error icon in an SS_ICON static control.
    void setItemErrorIcon(int controlId) const;
    void endDialog(std::intptr_t result) const;
    // Centres the dialog over its owner when that is visible and not
    // minimised, otherwise within the work area of the nearest monitor, and
    // keeps it inside that work area.
    void centre() const;

private:
    friend struct DialogProcedure;
    WindowHandle window_ = nullptr;
};

// GetActiveWindow of the calling thread.
[[nodiscard]] WindowHandle activeWindow();

} // namespace platform
