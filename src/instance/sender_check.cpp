#include "instance/sender_check.h"

#include "platform/process.h"
#include "platform/threads.h"

std::optional<platform::FileIdentity> ownExecutableIdentity() {
    const auto path = platform::moduleFilePath();
    if (!path) return std::nullopt;
    return platform::fileIdentity(*path);
}

bool threadRunsExecutable(std::uint32_t threadId, const platform::FileIdentity& executable) {
    const auto processId = platform::processIdOfThread(threadId);
    if (!processId) return false;
    const auto image = platform::processImagePath(*processId);
    if (!image) return false;
    return platform::fileIdentity(*image) == executable;
}
