#pragma once
// The local time and its formatting by picture, in the user's default locale.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The fields of a SYSTEMTIME, in its order.
struct SystemTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t dayOfWeek = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
};

// GetLocalTime.
[[nodiscard]] SystemTime localTime();

// GetTimeFormatW / GetDateFormatW (LOCALE_USER_DEFAULT, flags 0, the time,
// the picture, a buffer of 260 characters). nullopt when the call fails, for
// instance when the result does not fit the buffer.
[[nodiscard]] std::optional<std::wstring> formatTime(const SystemTime& time, const std::wstring& picture);
[[nodiscard]] std::optional<std::wstring> formatDate(const SystemTime& time, const std::wstring& picture);

} // namespace platform
