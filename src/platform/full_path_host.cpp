/*
 * Makes a path full by putting the current directory in front of it as text, so "bin" in /opt/app
 * becomes "/opt/app/bin"; samePath compares two such results exactly.
 */
#include "platform/full_path.h"

#include "platform/host_text.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::wstring fullPathName(const std::wstring& path) {
    if (path.empty() || path.front() == L'/' || path.front() == L'\\') return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return path;
    return host::fromUtf8(folder) + L"/" + path;
}

// The host's file names are case-sensitive.
bool samePath(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && !b.empty() && fullPathName(a) == fullPathName(b);
}

} // namespace platform
