/*
 * Resolves paths with GetFullPathNameW and compares them without regard to case.
 */
#include "platform/full_path.h"

#include <windows.h>

namespace platform {

std::wstring fullPathName(const std::wstring& path) {
    if (path.empty()) return path;
    // Asked without a buffer, the call returns the size with the terminator; the second call
    // returns the length without it.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The current directory may change between the calls and make the result longer than the
    // buffer.
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

bool samePath(const std::wstring& a, const std::wstring& b) {
    if (a.empty() || b.empty()) return false;
    const std::wstring fullA = fullPathName(a);
    const std::wstring fullB = fullPathName(b);
    return CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                                static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL;
}

} // namespace platform
