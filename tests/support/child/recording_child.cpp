// A child process for tests: writes its command line (UTF-16 LE) to the file
// named by RECORDING_CHILD_OUTPUT, sleeps RECORDING_CHILD_SLEEP_MS and exits
// with RECORDING_CHILD_EXIT_CODE (decimal or 0x hex, full 32 bits).
#include <windows.h>

#include <cwchar>

namespace {
DWORD numberFromEnvironment(const wchar_t* name, DWORD fallback) {
    wchar_t buffer[64];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 64);
    if (length == 0 || length >= 64) return fallback;
    return static_cast<DWORD>(std::wcstoul(buffer, nullptr, 0));
}
} // namespace

int wmain() {
    wchar_t output[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"RECORDING_CHILD_OUTPUT", output, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        HANDLE file = CreateFileW(output, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const wchar_t* line = GetCommandLineW();
            DWORD written = 0;
            WriteFile(file, line, static_cast<DWORD>(std::wcslen(line) * sizeof(wchar_t)), &written, nullptr);
            CloseHandle(file);
        }
    }
    Sleep(numberFromEnvironment(L"RECORDING_CHILD_SLEEP_MS", 0));
    ExitProcess(numberFromEnvironment(L"RECORDING_CHILD_EXIT_CODE", 0));
}
