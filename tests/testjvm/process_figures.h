#pragma once
// What a process costs at one moment of its start: how long ago it was
// created, its private bytes, the modules it has loaded. The test JVM library
// takes them at JNI_CreateJavaVM and the benchmark's baseline at its entry,
// in the same way, so that the two compare.
#include <windows.h>

#include <psapi.h>

#include <string>
#include <vector>

namespace testjvm {

// Milliseconds since the process was created.
inline double processAgeMilliseconds() {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
}

// Committed memory that belongs to this process alone: PrivateUsage, or
// PagefileUsage, the same commit charge on Windows, where the system leaves
// PrivateUsage zero (Wine does); 0 when not known.
inline unsigned long long privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// The full paths of the modules loaded in this process, in the loader's order.
inline std::vector<std::wstring> loadedModules() {
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    for (;;) {
        const auto size = static_cast<DWORD>(modules.size() * sizeof(HMODULE));
        if (!EnumProcessModules(GetCurrentProcess(), modules.data(), size, &needed)) return {};
        if (needed <= size) break;
        modules.resize(needed / sizeof(HMODULE));
    }
    modules.resize(needed / sizeof(HMODULE));
    std::vector<std::wstring> paths;
    for (HMODULE module : modules) {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(module, path, static_cast<DWORD>(std::size(path)));
        paths.emplace_back(path, length);
    }
    return paths;
}

} // namespace testjvm
