#include "platform/system_library.h"

namespace platform {

// The host has no system folder of Windows libraries: every load fails as a
// missing module does on Windows.
std::optional<LoadFailure> SystemLibrary::load() {
    loadNow();
    return LoadFailure{name_, loadError_};
}

void SystemLibrary::loadNow() { loadError_ = 126; }  // ERROR_MOD_NOT_FOUND

void* SystemLibrary::address(const char*, ErrorCode& error) {
    error = load()->error;
    return nullptr;
}

} // namespace platform
