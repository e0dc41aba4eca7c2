// A library that the "with-dependencies" test JVM imports. Built twice: as
// vcruntime140.dll, standing in for the C runtime a Windows runtime ships in
// its bin folder, and as testjvm-companion.dll, a library beside jvm.dll in
// its own folder. Each exports one function of its own name.
#include <windows.h>

extern "C" __declspec(dllexport) int DEPENDENCY_EXPORT() { return 1; }
