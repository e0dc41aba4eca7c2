#include "platform/process.h"
#include "platform/host_text.h"

#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <fstream>
#include <iterator>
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

double millisecondsSinceProcessCreation() {
    // The process's start in clock ticks since boot is the 22nd field of
    // /proc/self/stat, counted after the parenthesised command name.
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {}
    timespec now{};
    if (field.empty() || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const double started = std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double elapsed = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return elapsed > started ? elapsed - started : 0;
}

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

bool ObservedProcess::hasEnded() const { return false; }

void ObservedProcess::waitForEndOrThreadMessage(std::uint32_t) const {}

std::optional<std::wstring> processImagePath(std::uint32_t processId) {
    std::vector<char> buffer(PATH_MAX);
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0) return std::nullopt;
    return host::fromUtf8(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// Child processes are not started on the host.
ChildProcess ChildProcess::start(const std::wstring&, const std::wstring&, ChildStreams) { return {}; }
void ChildProcess::waitForExit() const {}
std::optional<std::uint32_t> ChildProcess::exitCode() const { return std::nullopt; }
void ChildProcess::abandon() noexcept {}

} // namespace platform
