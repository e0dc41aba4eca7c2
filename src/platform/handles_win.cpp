/*
 * Passes handle and error functions straight to Win32.
 */
#include "platform/handles.h"

#include <windows.h>

namespace platform {

ErrorCode lastError() { return GetLastError(); }
void setLastError(ErrorCode code) { SetLastError(code); }

bool isValidHandle(NativeHandle handle) noexcept {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, CreateFileMappingW with null.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void closeNativeHandle(NativeHandle handle) noexcept { CloseHandle(handle); }

} // namespace platform
