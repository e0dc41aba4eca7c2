/*
 * Reads the local clock and renders times and dates through Win32. Both formatters copy the
 * caller's fields into a SYSTEMTIME, format into a stack buffer for the user's default locale and
 * hand the returned length to resultOf, which decides between text and nullopt.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace platform {

namespace {

// In wide characters, terminator included; a longer rendering makes the call return 0, so the
// caller gets nullopt.
constexpr int kBufferCharacters = 260;

SYSTEMTIME toSystemTime(const SystemTime& time) {
    SYSTEMTIME native{};
    native.wYear = time.year;
    native.wMonth = time.month;
    native.wDayOfWeek = time.dayOfWeek;
    native.wDay = time.day;
    native.wHour = time.hour;
    native.wMinute = time.minute;
    native.wSecond = time.second;
    native.wMilliseconds = time.milliseconds;
    return native;
}

// The length counts the NUL: "12:30" is reported as 6 and gives five characters, while 1 gives an
// empty text rather than nullopt.
std::optional<std::wstring> resultOf(int length, const wchar_t* buffer) {
    if (length <= 0) return std::nullopt;
    return std::wstring(buffer, static_cast<std::size_t>(length - 1));  // without the terminator
}

} // namespace

SystemTime localTime() {
    SYSTEMTIME native{};
    GetLocalTime(&native);
    return {native.wYear,   native.wMonth,  native.wDayOfWeek, native.wDay,
            native.wHour,   native.wMinute, native.wSecond,    native.wMilliseconds};
}

std::optional<std::wstring> formatTime(const SystemTime& time, const std::wstring& picture) {
    const SYSTEMTIME native = toSystemTime(time);
    wchar_t buffer[kBufferCharacters];
    return resultOf(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &native, picture.c_str(), buffer, kBufferCharacters),
                    buffer);
}

std::optional<std::wstring> formatDate(const SystemTime& time, const std::wstring& picture) {
    const SYSTEMTIME native = toSystemTime(time);
    wchar_t buffer[kBufferCharacters];
    return resultOf(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &native, picture.c_str(), buffer, kBufferCharacters),
                    buffer);
}

} // namespace platform
