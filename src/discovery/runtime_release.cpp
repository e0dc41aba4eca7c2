/*
 * Reads the release file of a Java home and picks single values out of its text.
 * releaseJavaVersion relies on the line scan in releaseValue, while featureRelease works on a
 * version that is already parsed. The view releaseValue returns points into the caller's text, so
 * that text must outlive it.
 */
#include "discovery/runtime_release.h"

#include "discovery/jvm_library.h"
#include "platform/files.h"

#include <algorithm>

namespace {
constexpr std::size_t kLongestReleaseText = 64 * 1024;
} // namespace

std::string releaseFileText(const std::wstring& javaHome) {
    const auto release = platform::MappedFile::openReadOnly(withTrailingSeparator(javaHome) + L"release");
    if (!release) return {};
    return std::string(reinterpret_cast<const char*>(release.data()), std::min(release.size(), kLongestReleaseText));
}

std::optional<std::string_view> releaseValue(std::string_view releaseText, std::string_view key) {
    std::size_t lineStart = 0;
    while (lineStart < releaseText.size()) {
        std::size_t lineEnd = releaseText.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = releaseText.size();
        const std::string_view line = releaseText.substr(lineStart, lineEnd - lineStart);
        // The '=' must follow the key directly, so JAVA_VERSION does not match a JAVA_VERSION_DATE
        // line; the size test first keeps that index in range.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

std::optional<std::wstring> releaseJavaVersion(std::string_view releaseText) {
    const auto value = releaseValue(releaseText, "JAVA_VERSION");
    if (!value || value->empty()) return std::nullopt;
    // A version is ASCII; anything else is no version we can read.
    std::wstring text;
    for (const char c : *value) {
        // Where char is signed, such a byte is negative and would pass the comparison without the
        // cast.
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        text += static_cast<wchar_t>(c);
    }
    return text;
}

int featureRelease(const RuntimeVersion& version) {
    if (version.count <= 0) return 0;
    // 1.8.0 gives 8; a bare 1 has a count of 1 and gives 1, not its filled-in second part.
    if (version.parts[0] == 1 && version.count > 1) return version.parts[1];
    return version.parts[0];
}
