// The test runtime's native splash library, "splashscreen.dll" in the
// runtime's bin folder: the four plain C exports a launcher calls, each
// recording its call. It records into the test JVM library's record beside
// it (<bin>\server\testjvm-record.txt), so that one record shows the
// splash's calls and the VM's in the order they happened. The variants lack
// an export, or import a library of their own folder (splash_dependency.c).
#include "record.h"

#include <windows.h>

#include <cstdio>

using namespace testjvm;

namespace {

// The bytes of an 8-bit text, for a test to compare with what it expects of
// the ANSI code page.
Field hexBytes(const char* text) {
    if (!text) return std::nullopt;
    std::wstring hex;
    for (const char* c = text; *c; ++c) {
        wchar_t byte[4];
        swprintf(byte, 4, L"%02x", static_cast<unsigned char>(*c));
        hex += byte;
    }
    return hex;
}

Field ansiText(const char* text) { return text ? Field(fromAnsi(text)) : Field(std::nullopt); }

std::wstring modulePath(HMODULE module) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

} // namespace

extern "C" {

#ifdef SPLASH_WITH_DEPENDENCY
__declspec(dllimport) int splashDependencyVersion(void);
void SplashInit() { record("SplashInit", {std::to_wstring(splashDependencyVersion())}); }
#else
void SplashInit() { record("SplashInit"); }
#endif

int SplashLoadFile(const char* fileName) {
    record("SplashLoadFile", {hexBytes(fileName), ansiText(fileName)});
    return 1;
}

void SplashSetFileJarName(const char* fileName, const char* jarName) {
    record("SplashSetFileJarName", {hexBytes(fileName), ansiText(fileName), hexBytes(jarName)});
}

void SplashClose() { record("SplashClose"); }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        const std::wstring path = modulePath(instance);
        openRecord(path.substr(0, path.find_last_of(L'\\')) + L"\\server");
        record("splash-load", {path});
    } else if (reason == DLL_PROCESS_DETACH) {
        record("splash-detach", {reserved ? L"exit" : L"normal"});
        closeRecord();
    }
    return TRUE;
}

} // extern "C"
