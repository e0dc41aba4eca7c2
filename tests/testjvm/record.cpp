/*
 * Appends tab-separated event lines to a file that stays open between openRecord and closeRecord.
 * One exclusive lock guards the handle, counter and clock, so lines from several threads keep
 * their numbers in file order. The lock is not recursive: nothing called while it is held may call
 * record again.
 */
#include "record.h"

#include "record_text.h"

#include <windows.h>

namespace testjvm {

namespace {

// Plain statics without constructors: the record is written from DllMain.
SRWLOCK recordLock = SRWLOCK_INIT;
HANDLE recordFile = INVALID_HANDLE_VALUE;
// Goes on counting if the record is closed and reopened, whereas openRecord restarts the clock.
unsigned long long sequence = 0;
LARGE_INTEGER startTime{};
LARGE_INTEGER frequency{};

// Needs the frequency set by openRecord as divisor; 25000 ticks at 10000000 per second give
// "2.500".
std::wstring elapsedMilliseconds() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const double ms = static_cast<double>(now.QuadPart - startTime.QuadPart) * 1000.0 /
                      static_cast<double>(frequency.QuadPart);
    wchar_t text[32];
    swprintf(text, 32, L"%.3f", ms);
    return text;
}

} // namespace

void openRecord(const std::wstring& folder) {
    AcquireSRWLockExclusive(&recordLock);
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&startTime);
    if (recordFile == INVALID_HANDLE_VALUE) {
        const std::wstring path = folder + L"\\testjvm-record.txt";
        // Append access without general write access puts each write at the file's current end, so
        // other handles' lines are not overwritten.
        recordFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ReleaseSRWLockExclusive(&recordLock);
}

void closeRecord() {
    AcquireSRWLockExclusive(&recordLock);
    if (recordFile != INVALID_HANDLE_VALUE) CloseHandle(recordFile);
    // Makes later events drop out without using a number, and lets openRecord open the file again.
    recordFile = INVALID_HANDLE_VALUE;
    ReleaseSRWLockExclusive(&recordLock);
}

void record(const char* event, const std::vector<Field>& fields) {
    AcquireSRWLockExclusive(&recordLock);
    if (recordFile != INVALID_HANDLE_VALUE) {
        std::string line = std::to_string(++sequence);
        line += '\t';
        line += toUtf8(elapsedMilliseconds());
        line += '\t';
        line += std::to_string(GetCurrentThreadId());
        line += '\t';
        line += event;
        for (const auto& field : fields) {
            line += '\t';
            line += field ? escapeField(*field) : std::string("\\N");
        }
        line += '\n';
        DWORD written = 0;
        WriteFile(recordFile, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&recordLock);
}

std::wstring fromAnsi(const char* text) {
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The size counts the terminating null: 0 is a failure, 1 an empty text, and "abc" gives 4,
    // trimmed to 3 below.
    if (size <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size) - 1);
    return wide;
}

} // namespace testjvm
