#include "platform/dialog_layout.h"

namespace platform {

// The host has no desktop: no dialog exists to lay out.
void DialogLayout::attach(WindowHandle, std::initializer_list<AnchoredControl>) {}
bool DialogLayout::handleMessage(unsigned, std::uintptr_t, std::intptr_t) { return false; }
void DialogLayout::arrange(int, int) const {}

} // namespace platform
