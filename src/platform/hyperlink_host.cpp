#include "platform/hyperlink.h"

namespace platform {

struct Hyperlink::State {};

Hyperlink::Hyperlink() : state_(std::make_unique<State>()) {}
Hyperlink::~Hyperlink() = default;

// The host has no windows to take over.
bool Hyperlink::attach(WindowHandle, FailureReport) { return false; }
bool Hyperlink::visited() const noexcept { return false; }

} // namespace platform
