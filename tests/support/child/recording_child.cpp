// A child process for tests: writes its command line (UTF-16 LE) to the file
// named by RECORDING_CHILD_OUTPUT and its environment (NAME=value entries,
// each ended by U+0000, UTF-16 LE) to the one named by
// RECORDING_CHILD_ENVIRONMENT, waits (at most a minute) for the event named
// by RECORDING_CHILD_HOLD and then makes the empty file named by
// RECORDING_CHILD_ENDED, sleeps RECORDING_CHILD_SLEEP_MS and exits with
// RECORDING_CHILD_EXIT_CODE (decimal or 0x hex, full 32 bits).
#include <windows.h>

#include <cwchar>

namespace {
void writeTo(const wchar_t* variable, const void* bytes, DWORD size) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(variable, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes, size, &written, nullptr);
    CloseHandle(file);
}

DWORD numberFromEnvironment(const wchar_t* name, DWORD fallback) {
    wchar_t buffer[64];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 64);
    if (length == 0 || length >= 64) return fallback;
    return static_cast<DWORD>(std::wcstoul(buffer, nullptr, 0));
}
} // namespace

int wmain() {
    const wchar_t* line = GetCommandLineW();
    writeTo(L"RECORDING_CHILD_OUTPUT", line, static_cast<DWORD>(std::wcslen(line) * sizeof(wchar_t)));
    if (wchar_t* environment = GetEnvironmentStringsW()) {
        const wchar_t* end = environment;
        while (*end) end += std::wcslen(end) + 1;
        writeTo(L"RECORDING_CHILD_ENVIRONMENT", environment,
                static_cast<DWORD>((end - environment) * sizeof(wchar_t)));
        FreeEnvironmentStringsW(environment);
    }
    wchar_t hold[MAX_PATH];
    const DWORD holdLength = GetEnvironmentVariableW(L"RECORDING_CHILD_HOLD", hold, MAX_PATH);
    if (holdLength > 0 && holdLength < MAX_PATH) {
        if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, hold)) {
            WaitForSingleObject(event, 60000);
            CloseHandle(event);
        }
    }
    writeTo(L"RECORDING_CHILD_ENDED", L"", 0);
    Sleep(numberFromEnvironment(L"RECORDING_CHILD_SLEEP_MS", 0));
    ExitProcess(numberFromEnvironment(L"RECORDING_CHILD_EXIT_CODE", 0));
}
