#include "config/settings_file.h"

#include "platform/profile.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kFirstBufferSize = 256;
constexpr std::uint32_t kLargestBufferSize = 0x40000000;
} // namespace

platform::ErrorCode ProfileSettingsFile::readLeadingBytes(std::array<std::uint8_t, 4>& bytes) const {
    bytes.fill(0);
    return platform::readLeadingFileBytes(path(), bytes.data(), bytes.size());
}

std::wstring ProfileSettingsFile::readValue(const std::wstring& section, const std::wstring& key) const {
    // A value that fills the buffer may have been cut: read it again with a
    // buffer twice the size until it fits.
    std::vector<wchar_t> buffer(kFirstBufferSize);
    for (;;) {
        const auto size = static_cast<std::uint32_t>(buffer.size());
        const std::uint32_t length = platform::readProfileString(section, key, buffer.data(), size, path());
        if (length != size - 1 || size >= kLargestBufferSize) break;
        buffer.assign(buffer.size() * 2, L'\0');
    }
    return std::wstring(buffer.begin(), std::find(buffer.begin(), buffer.end(), L'\0'));
}

std::vector<std::wstring> ProfileSettingsFile::sectionNames() const { return platform::profileSectionNames(path()); }

bool ProfileSettingsFile::writeValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) {
    return platform::writeProfileString(section, key, text, path());
}

bool ProfileSettingsFile::deleteFile() { return platform::deleteFile(path()); }

std::wstring LayeredSettingsFile::readValue(const std::wstring& section, const std::wstring& key) const {
    std::wstring value = ProfileSettingsFile::readValue(section, key);
    if (!value.empty()) return value;
    std::wstring combined = embedded_.embeddedValue(section, key);
    const std::wstring companion = ProfileSettingsFile::readValue(section + L"+", key);
    if (companion.empty()) return combined;
    if (companion.front() != L' ') combined += L' ';
    return combined + companion;
}
