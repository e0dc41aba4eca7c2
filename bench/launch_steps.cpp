// The timestamps of the benchmark's copy of the launcher (LAUNCHER_STEP_TIMES):
// the process's age at the end of each step, kept in memory and written, one
// "milliseconds step" a line, to the file BENCH_STEP_TIMES names just before
// the launcher calls JNI_CreateJavaVM. The first stamp is taken by the first
// static constructor, so that what the C runtime and the loader did before it
// shows apart from the other constructors.
#include "core/launch_steps.h"
#include "testjvm/process_figures.h"

#include <windows.h>

#include <cstdio>

namespace {

struct Stamp {
    const char* step;
    LARGE_INTEGER counter;
};

Stamp stamps[64];
int stampCount = 0;
double firstAge = 0;  // the process's age at the first stamp
LARGE_INTEGER frequency{};

__attribute__((constructor(101))) void stampRuntimeStarted() {
    firstAge = testjvm::processAgeMilliseconds();
    QueryPerformanceFrequency(&frequency);
    launchsteps::stamp("c-runtime-started");
}

} // namespace

void launchsteps::stamp(const char* step) {
    if (stampCount == static_cast<int>(std::size(stamps))) return;
    stamps[stampCount].step = step;
    QueryPerformanceCounter(&stamps[stampCount].counter);
    ++stampCount;
}

void launchsteps::write() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"BENCH_STEP_TIMES", path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) return;
    FILE* out = _wfopen(path, L"wb");
    if (!out) return;
    for (int i = 0; i < stampCount; ++i) {
        const double since = static_cast<double>(stamps[i].counter.QuadPart - stamps[0].counter.QuadPart) * 1000.0 /
                             static_cast<double>(frequency.QuadPart);
        std::fprintf(out, "%.3f %s\n", firstAge + since, stamps[i].step);
    }
    std::fclose(out);
}
