#include "discovery/runtime_release.h"

std::optional<std::wstring> releaseJavaVersion(std::string_view releaseText) {
    constexpr std::string_view kKey = "JAVA_VERSION=";
    std::size_t lineStart = 0;
    while (lineStart < releaseText.size()) {
        std::size_t lineEnd = releaseText.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = releaseText.size();
        std::string_view line = releaseText.substr(lineStart, lineEnd - lineStart);
        if (line.substr(0, kKey.size()) == kKey) {
            std::string_view value = line.substr(kKey.size());
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            if (value.empty()) return std::nullopt;
            // A version is ASCII; anything else is no version we can read.
            std::wstring text;
            for (const char c : value) {
                if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
                text += static_cast<wchar_t>(c);
            }
            return text;
        }
        lineStart = lineEnd + 1;
    }
    return std::nullopt;
}

int featureRelease(const RuntimeVersion& version) {
    if (version.count <= 0) return 0;
    if (version.parts[0] == 1 && version.count > 1) return version.parts[1];
    return version.parts[0];
}
