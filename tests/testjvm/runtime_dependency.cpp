// A library that a test JVM imports. Built three times: for the
// "with-dependencies" variant as vcruntime140.dll, standing in for the C
// runtime a Windows runtime ships in its bin folder, and as
// testjvm-companion.dll, a library beside jvm.dll in its own folder; for the
// "with-unlisted-dependency" variant as testjvm-unlisted.dll, a library of
// the bin folder whose name no list knows, which leaves a marker file where
// it was loaded from. Each exports one function of its own name.
#include <windows.h>

extern "C" __declspec(dllexport) int DEPENDENCY_EXPORT() { return 1; }
