// The baseline of the launch-cost benchmark: a minimal Windows executable that
// writes its own age (milliseconds since its process was created) to the file
// named by its first argument, measured the same way as the test runtime
// measures the launcher's age at JNI_CreateJavaVM.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    if (argc < 2) return 2;
    FILE* out = _wfopen(argv[1], L"w");
    if (!out) return 1;
    std::fprintf(out, "%.3f", static_cast<double>(ticks(now) - ticks(created)) / 10000.0);
    std::fclose(out);
    return 0;
}
