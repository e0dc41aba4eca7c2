// A JVM library that does nothing but what the benchmark measures: at
// JNI_CreateJavaVM it writes the process's figures (age, private bytes,
// modules), taken as the baseline takes its own, to "bench-figures.txt"
// beside itself, and ends the process with 0. With it the benchmark shows
// the launcher's cost without the test runtime's own (its size, its record,
// its script).
#include "testjvm/process_figures.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HMODULE self = nullptr;

void writeFigures() {
    const double age = testjvm::processAgeMilliseconds();
    const unsigned long long bytes = testjvm::privateBytes();
    const auto modules = testjvm::loadedModules();
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size())));
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"bench-figures.txt";
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return;
    std::fprintf(out, "%.3f\n%llu\n", age, bytes);
    for (const auto& module : modules) std::fprintf(out, "%ls\n", module.c_str());
    std::fclose(out);
}

} // namespace

extern "C" {

__declspec(dllexport) int __stdcall JNI_GetDefaultJavaVMInitArgs(void*) { return 0; }

__declspec(dllexport) int __stdcall JNI_CreateJavaVM(void**, void**, void*) {
    writeFigures();
    ExitProcess(0);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

} // extern "C"
