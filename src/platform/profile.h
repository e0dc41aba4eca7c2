#pragma once
// The profile functions for INI files, and the few other file operations a
// settings store offers.

#include "platform/handles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// GetPrivateProfileStringW(section, key, "", buffer, size, file): the number
// of characters copied, without the terminating NUL; size - 1 when the value
// was cut to fit the buffer. A missing file, section or key gives the empty
// text and 0.
[[nodiscard]] std::uint32_t readProfileString(const std::wstring& section, const std::wstring& key,
                                              wchar_t* buffer, std::uint32_t size, const std::wstring& file);

// WritePrivateProfileStringW(section, key, text, file). The file is created
// when missing, its folder is not; an existing file keeps its encoding.
bool writeProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& text,
                        const std::wstring& file);

// GetPrivateProfileSectionNamesW, read whole, in the file's order.
[[nodiscard]] std::vector<std::wstring> profileSectionNames(const std::wstring& file);

// GetPrivateProfileStringW with no key name: the names of the keys of the
// section, read whole, in the file's order.
[[nodiscard]] std::vector<std::wstring> profileKeyNames(const std::wstring& section, const std::wstring& file);

// The file's size in bytes and its last-write time (GetFileAttributesExW):
// no value in it is longer, in UTF-16 units, than its size, and a file whose
// size and time are those of an earlier look holds what it held then.
struct ProfileFileStamp {
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;  // in the platform's own units
    bool operator==(const ProfileFileStamp&) const = default;
};
// nullopt when the file's attributes cannot be read.
[[nodiscard]] std::optional<ProfileFileStamp> profileFileStamp(const std::wstring& file);

// Up to count leading bytes of the file (CreateFileW, ReadFile); bytes past
// the end of a shorter file are left as they are. 0 or a Windows error code.
[[nodiscard]] ErrorCode readLeadingFileBytes(const std::wstring& file, std::uint8_t* bytes, std::size_t count);

// DeleteFileW.
bool deleteFile(const std::wstring& file);

} // namespace platform
