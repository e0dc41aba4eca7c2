#pragma once
// Who may take part in the channel: a request names the thread that sent it,
// and a block names the process that made it. Only a process that runs the
// same executable as this one counts: the same file, or the file at the same
// full path (an update may have replaced the file since the first instance
// started).

#include "platform/files.h"

#include <cstdint>
#include <optional>
#include <string>

// The executable a launch runs, as the channel compares launches.
struct LauncherExecutable {
    std::optional<platform::FileIdentity> file;
    std::wstring path;  // the full path it was started from; empty when unknown

    LauncherExecutable() = default;
    // An executable known by its file alone.
    LauncherExecutable(const platform::FileIdentity& identity) : file(identity) {}
};

// The identity of the file this process runs; nullopt when it cannot be read.
[[nodiscard]] std::optional<platform::FileIdentity> ownExecutableIdentity();

// The file this process runs and the path it was started from, as the
// system names the process's image (so that it compares with another
// process's).
[[nodiscard]] LauncherExecutable ownExecutable();

// Whether the process runs that executable: its image has the same full path
// (case aside), or it is the same file reached by another spelling (letter
// case, a short name, a hard link). False when the process cannot be asked.
[[nodiscard]] bool processRunsExecutable(std::uint32_t processId, const LauncherExecutable& executable);

// The same for the process the thread belongs to.
[[nodiscard]] bool threadRunsExecutable(std::uint32_t threadId, const LauncherExecutable& executable);

// Whether the thread is one of this process's own. A request that names one
// is never served: its answer would come back to this process as a request.
[[nodiscard]] bool isThreadOfThisProcess(std::uint32_t threadId);
