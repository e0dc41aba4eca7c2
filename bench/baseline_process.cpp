// The baseline of the launch-cost benchmark: a GUI executable that does what
// every launch of the launcher must do before its own work (it calls
// DefWindowProcW, so the window system is loaded) and nothing else, then
// writes what the test runtime records at JNI_CreateJavaVM, taken the same
// way: its age, its private bytes and its modules, one per line, to the file
// named by its command line.
#include "testjvm/process_figures.h"

#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    DefWindowProcW(nullptr, 0, 0, 0);
    const double age = testjvm::processAgeMilliseconds();
    const unsigned long long bytes = testjvm::privateBytes();
    const auto modules = testjvm::loadedModules();

    std::wstring path = commandLine;
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    FILE* out = _wfopen(path.c_str(), L"w");
    if (!out) return 1;
    std::fprintf(out, "%.3f\n%llu\n", age, bytes);
    for (const auto& module : modules) std::fprintf(out, "%ls\n", module.c_str());
    std::fclose(out);
    return 0;
}
