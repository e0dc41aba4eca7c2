// Fuzz build only: stand-ins for the platform calls that fail on the host.
//
// ImageNtHeader (Dbghelp.dll) locates the NT headers of an image in memory:
// null unless the image starts with "MZ" and the DOS header's e_lfanew points
// at the signature "PE\0\0". Like the real function it trusts e_lfanew, so
// the caller's bounds checks are what keeps it inside the file.
//
// GetTimeFormatW and GetDateFormatW are replaced by formatters that copy the
// picture unchanged into their 260-character buffer and fail when it does not
// fit, as the real calls do for a result that long. The launcher's own stamp
// rules (the "%" pair, "L" for the milliseconds, what a failure leaves) are
// then visible in the result.
#include "platform/handles.h"
#include "platform/local_time.h"
#include "platform/pe_image.h"

#include <cstdint>
#include <cstring>

namespace platform {

const void* imageNtHeader(const void* image) {
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    if (!bytes || bytes[0] != 'M' || bytes[1] != 'Z') return nullptr;
    std::uint32_t offset = 0;
    std::memcpy(&offset, bytes + 0x3C, sizeof offset);
    const std::uint8_t* headers = bytes + offset;
    if (std::memcmp(headers, "PE\0\0", 4) != 0) return nullptr;
    return headers;
}

namespace {

constexpr std::size_t kBufferCharacters = 260;
constexpr ErrorCode kInsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER

std::optional<std::wstring> copyIntoBuffer(const std::wstring& picture) {
    if (picture.size() + 1 > kBufferCharacters) {
        setLastError(kInsufficientBuffer);
        return std::nullopt;
    }
    return picture;
}

} // namespace

// A fixed clock: the fuzz targets hand their times in themselves.
SystemTime localTime() { return SystemTime{2024, 1, 3, 31, 14, 25, 1, 7}; }

std::optional<std::wstring> formatTime(const SystemTime&, const std::wstring& picture) {
    return copyIntoBuffer(picture);
}

std::optional<std::wstring> formatDate(const SystemTime&, const std::wstring& picture) {
    return copyIntoBuffer(picture);
}

} // namespace platform
