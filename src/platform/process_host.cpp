#include "platform/process.h"
#include "platform/host_text.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

std::wstring commandLine() {
    // The host equivalent of GetCommandLineW: /proc/self/cmdline joined by spaces.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    if (!text.empty() && text.back() == '\0') text.pop_back();
    for (char& c : text)
        if (c == '\0') c = ' ';
    return host::fromUtf8(text);
}

void useSystemDefaultThreadLocale() {}
void touchWindowManager() {}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(getpid()); }

void exitProcess(std::int32_t code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Exit codes belong to a process's parent on POSIX: another process cannot
// be opened for its code, as OpenProcess fails for a process that is gone.
ObservedProcess ObservedProcess::open(std::uint32_t) {
    setLastError(87);  // ERROR_INVALID_PARAMETER
    return {};
}

std::optional<std::uint32_t> ObservedProcess::exitCode() const { return std::nullopt; }

std::optional<std::wstring> processImagePath(std::uint32_t processId) {
    std::vector<char> buffer(PATH_MAX);
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0) return std::nullopt;
    return host::fromUtf8(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// Child processes are not started on the host.
ChildProcess ChildProcess::start(const std::wstring&, const std::wstring&) { return {}; }
void ChildProcess::waitForExit() const {}
std::optional<std::uint32_t> ChildProcess::exitCode() const { return std::nullopt; }
void ChildProcess::abandon() noexcept {}

} // namespace platform
