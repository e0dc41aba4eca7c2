#pragma once
// Who may ask the first instance: a request names the thread that sent it,
// and only a thread of a process that runs the same executable file as this
// one is served.

#include "platform/files.h"

#include <cstdint>
#include <optional>

// The identity of the file this process runs; nullopt when it cannot be read.
[[nodiscard]] std::optional<platform::FileIdentity> ownExecutableIdentity();

// Whether the thread belongs to a process whose executable is that file. The
// file's identity is compared, not its path, so the same file reached by
// another spelling (letter case, a short name, a hard link) counts.
[[nodiscard]] bool threadRunsExecutable(std::uint32_t threadId, const platform::FileIdentity& executable);
