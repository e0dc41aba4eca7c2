#pragma once
// The names of the channel's shared objects, all derived from the launcher's
// own path, so that every launch of one executable file by the same path
// meets the same objects.

#include <cstdint>
#include <string>

// The executable's full path with every "\" replaced by "_": the name of the
// shared block and of the registered message.
[[nodiscard]] std::wstring instanceNameOf(const std::wstring& executablePath);

// The first instance's event that its main is about to be called.
[[nodiscard]] std::wstring mainStartedEventName(const std::wstring& instanceName);

// The mutex that second instances hold, one at a time, from before they write
// the argument area until the first instance has copied it. "|" cannot occur
// in a path, so these names never meet another executable's instance name.
[[nodiscard]] std::wstring turnMutexName(const std::wstring& instanceName);

// The event by which the first instance tells the second instance whose
// thread asked that its arguments have been copied.
[[nodiscard]] std::wstring copiedEventName(const std::wstring& instanceName, std::uint32_t requestingThreadId);
