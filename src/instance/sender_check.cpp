/*
 * Matches a process to an executable: a thread id leads to its process, the process to its image
 * path, and that path is compared first as a path, then by file identity.
 */
#include "instance/sender_check.h"

#include "platform/full_path.h"
#include "platform/process.h"
#include "platform/threads.h"

std::optional<platform::FileIdentity> ownExecutableIdentity() {
    const auto path = platform::moduleFilePath();
    if (!path) return std::nullopt;
    return platform::fileIdentity(*path);
}

LauncherExecutable ownExecutable() {
    LauncherExecutable executable;
    executable.file = ownExecutableIdentity();
    executable.path = platform::processImagePath(platform::currentProcessId()).value_or(L"");
    return executable;
}

bool processRunsExecutable(std::uint32_t processId, const LauncherExecutable& executable) {
    const auto image = platform::processImagePath(processId);
    if (!image) return false;
    if (platform::samePath(*image, executable.path)) return true;
    // The check for a recorded identity matters: two empty optionals compare equal, so an
    // unreadable image would otherwise match.
    return executable.file && platform::fileIdentity(*image) == executable.file;
}

bool threadRunsExecutable(std::uint32_t threadId, const LauncherExecutable& executable) {
    const auto processId = platform::processIdOfThread(threadId);
    return processId && processRunsExecutable(*processId, executable);
}

bool isThreadOfThisProcess(std::uint32_t threadId) {
    // A thread with no known process gives an empty optional, which equals no id.
    return platform::processIdOfThread(threadId) == platform::currentProcessId();
}
