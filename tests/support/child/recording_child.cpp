// A child process for tests: writes its command line (UTF-16 LE) to the file
// named by RECORDING_CHILD_OUTPUT, waits (at most a minute) for the event
// named by RECORDING_CHILD_HOLD and then writes the same file's name followed
// by ".ended", sleeps RECORDING_CHILD_SLEEP_MS and exits with
// RECORDING_CHILD_EXIT_CODE (decimal or 0x hex, full 32 bits).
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
    wchar_t hold[MAX_PATH];
    const DWORD holdLength = GetEnvironmentVariableW(L"RECORDING_CHILD_HOLD", hold, MAX_PATH);
    if (holdLength > 0 && holdLength < MAX_PATH) {
        if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, hold)) {
            WaitForSingleObject(event, 60000);
            CloseHandle(event);
        }
        if (length > 0 && length + 6 < MAX_PATH) {
            std::wcscat(output, L".ended");
            HANDLE ended = CreateFileW(output, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (ended != INVALID_HANDLE_VALUE) CloseHandle(ended);
        }
    }
    Sleep(numberFromEnvironment(L"RECORDING_CHILD_SLEEP_MS", 0));
    ExitProcess(numberFromEnvironment(L"RECORDING_CHILD_EXIT_CODE", 0));
}
