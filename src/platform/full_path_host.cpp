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

} // namespace platform
