// Host build: handles are owned C++ objects behind the opaque pointer; each
// kind registers its own deleter in the first word.
#include "platform/handles.h"
#include "platform/host_handle.h"

#include <cerrno>

namespace platform {

namespace {
thread_local ErrorCode threadLastError = 0;
}

ErrorCode lastError() { return threadLastError != 0 ? threadLastError : static_cast<ErrorCode>(errno); }
void setLastError(ErrorCode code) {
    threadLastError = code;
    errno = 0;
}

bool isValidHandle(NativeHandle handle) noexcept {
    return handle != nullptr && handle != reinterpret_cast<NativeHandle>(static_cast<std::intptr_t>(-1));
}

void closeNativeHandle(NativeHandle handle) noexcept { delete static_cast<host::HandleObject*>(handle); }

} // namespace platform
