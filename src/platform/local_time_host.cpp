#include "platform/local_time.h"
#include "platform/handles.h"

#include <time.h>

namespace platform {

SystemTime localTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint16_t>(local.tm_mon + 1),
            static_cast<std::uint16_t>(local.tm_wday),        static_cast<std::uint16_t>(local.tm_mday),
            static_cast<std::uint16_t>(local.tm_hour),        static_cast<std::uint16_t>(local.tm_min),
            static_cast<std::uint16_t>(local.tm_sec),         static_cast<std::uint16_t>(now.tv_nsec / 1000000)};
}

// The host has no formatter for the Windows time and date pictures; the calls
// fail as they would for a picture the locale cannot render.
namespace {
constexpr ErrorCode kNotSupported = 50;  // ERROR_NOT_SUPPORTED
}

std::optional<std::wstring> formatTime(const SystemTime&, const std::wstring&) {
    setLastError(kNotSupported);
    return std::nullopt;
}

std::optional<std::wstring> formatDate(const SystemTime&, const std::wstring&) {
    setLastError(kNotSupported);
    return std::nullopt;
}

} // namespace platform
