#include "platform/dialog.h"

#include <cstdio>

namespace platform {

// The host has no desktop: a dialog cannot be created. That one was asked
// for is written to standard error, framed so that tests can pick it out.
std::intptr_t Dialog::runModal(int templateId, WindowHandle) {
    std::fprintf(stderr, "[dialog %d]\n", templateId);
    std::fflush(stderr);
    return -1;
}
void Dialog::onCommand(int, int) {}
bool Dialog::onMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) { return false; }
WindowHandle Dialog::item(int) const { return nullptr; }
void Dialog::setItemText(int, const std::wstring&) const {}
std::wstring Dialog::itemText(int) const { return {}; }
void Dialog::enableItem(int, bool) const {}
void Dialog::setItemErrorIcon(int) const {}
void Dialog::endDialog(std::intptr_t) const {}
void Dialog::centre() const {}
WindowHandle activeWindow() { return nullptr; }

} // namespace platform
