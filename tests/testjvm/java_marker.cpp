// bin\java.dll of the test runtime: a DLL with nothing in it. It only has to
// exist for a folder to count as a Java runtime.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }
