/*
 * Finds the JVM library below a Java home by probing fixed relative paths, and reads the processor
 * type out of a PE image held in memory. The path half joins strings as they are, so a home must
 * already end in a separator. The image half goes from the DOS header to the NT headers and gives
 * up with nullopt at the first check that fails.
 */
#include "discovery/jvm_library.h"

#include "platform/files.h"
#include "platform/pe_image.h"
#include "vmoptions/path_rules.h"

#include <array>

namespace {

struct LibraryLocation {
    const wchar_t* relativePath;
    bool serverVm;
};

constexpr LibraryLocation kServer{L"bin\\server\\jvm.dll", true};
// After the server location that only the server types try first.
constexpr std::array<LibraryLocation, 5> kLocations{{
    {L"bin\\client\\jvm.dll", false},
    {L"bin\\classic\\jvm.dll", false},
    {L"bin\\hotspot\\jvm.dll", false},
    kServer,
    {L"bin\\jrockit\\jvm.dll", false},
}};

// Built byte by byte, low byte first, so the address needs no alignment: 4C 01 gives 0x014C.
std::uint16_t read16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }
std::uint32_t read32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

constexpr std::uint16_t kDosSignature = 0x5A4D;   // "MZ"
constexpr std::uint32_t kNtSignature = 0x00004550; // "PE\0\0"
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kNewHeaderOffsetField = 0x3C;
// The signature and the file header, whose first field is Machine.
constexpr std::size_t kSignatureAndFileHeader = 4 + 20;

} // namespace

std::wstring resolveJvmLibrary(const std::wstring& javaHome, JvmType type, bool& serverVm) {
    if (type == JvmType::Server || type == JvmType::FavorServer) {
        std::wstring path = javaHome + kServer.relativePath;
        if (platform::pathExists(path)) {
            serverVm = true;
            return path;
        }
        // Server stops here; FavorServer goes on to the list, which holds the server path once
        // more.
        if (type == JvmType::Server) return {};
    }
    for (const auto& location : kLocations) {
        std::wstring path = javaHome + location.relativePath;
        if (platform::pathExists(path)) {
            serverVm = location.serverVm;
            return path;
        }
    }
    return {};
}

bool isJavaRuntimeFolder(const std::wstring& folder) { return platform::pathExists(folder + L"bin\\java.dll"); }

std::wstring withTrailingSeparator(std::wstring path) {
    // An empty path stays empty, since a lone "\" would name the root of the current drive.
    if (!path.empty() && !isPathSeparator(path.back())) path += L'\\';
    return path;
}

std::optional<std::uint16_t> imageMachine(const std::uint8_t* image, std::size_t size) {
    if (!image || size < 2 || read16(image) != kDosSignature) return std::nullopt;
    // ImageNtHeader trusts the DOS header's offset; check that it and the
    // headers behind it lie inside the file before handing it the image.
    if (size < kDosHeaderSize) return std::nullopt;
    const std::uint32_t offset = read32(image + kNewHeaderOffsetField);
    // The first test keeps the unsigned subtraction from wrapping. In a file of 200 bytes the
    // offset 176 passes, as 24 bytes remain, and 177 fails.
    if (offset > size || size - offset < kSignatureAndFileHeader) return std::nullopt;

    const auto* headers = static_cast<const std::uint8_t*>(platform::imageNtHeader(image));
    const auto start = reinterpret_cast<std::uintptr_t>(image);
    const auto found = reinterpret_cast<std::uintptr_t>(headers);
    // Size is at least 64 here, so subtracting the 24 header bytes cannot wrap.
    if (!headers || found < start || found - start > size - kSignatureAndFileHeader) return std::nullopt;
    if (read32(headers) != kNtSignature) return std::nullopt;
    return read16(headers + 4);
}

bool isI386Image(const std::uint8_t* image, std::size_t size) { return imageMachine(image, size) == kMachineI386; }
