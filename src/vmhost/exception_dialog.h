#pragma once
// "Java Exception": the stack trace of the exception that main left, and the
// choice to ignore it or to stop the application.

#include "platform/dialog.h"
#include "platform/dialog_layout.h"

#include <string>

class ExceptionDialog : public platform::Dialog {
public:
    explicit ExceptionDialog(std::wstring stackTrace) : stackTrace_(std::move(stackTrace)) {}

    // Runs the dialog modally over the owner. True when the application must
    // stop: Stop, the close box, Escape, or a dialog that cannot be created.
    [[nodiscard]] bool askWhetherToStop(platform::WindowHandle owner);

protected:
    bool onInitDialog() override;
    bool onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    std::wstring stackTrace_;
    platform::DialogLayout layout_;
};
