#include "discovery/java_home_vm.h"

#include "config/settings_switches.h"
#include "platform/files.h"

#include <algorithm>
#include <optional>

namespace {

// A release file holds a few hundred bytes; what lies beyond this is no
// release file's.
constexpr std::size_t kLongestReleaseText = 64 * 1024;

// Release files are ASCII: each byte stands for the character of its code.
bool isWord(std::string_view value, std::wstring_view word) {
    return equalsIgnoringCase(std::wstring(value.begin(), value.end()), word);
}

// The value of KEY="value" (or KEY=value) in the text; nullopt when no line
// sets the key.
std::optional<std::string_view> releaseValue(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') continue;
        std::string_view value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace

HomeVm vmOfReleaseText(std::string_view text) {
    if (const auto variant = releaseValue(text, "JVM_VARIANT"); variant && !variant->empty())
        return isWord(*variant, L"Openj9") || isWord(*variant, L"J9") ? HomeVm::J9 : HomeVm::Other;
    // IBM's own runtimes have always had a J9 VM.
    if (const auto implementor = releaseValue(text, "IMPLEMENTOR"))
        if (*implementor == "IBM Corporation" || *implementor == "International Business Machines Corporation")
            return HomeVm::J9;
    return HomeVm::Unstated;
}

HomeVm vmOfJavaHome(const std::wstring& javaHome) {
    if (const auto release = platform::MappedFile::openReadOnly(javaHome + L"release")) {
        const auto* bytes = reinterpret_cast<const char*>(release.data());
        const HomeVm stated = vmOfReleaseText(std::string_view(bytes, std::min(release.size(), kLongestReleaseText)));
        if (stated != HomeVm::Unstated) return stated;
    }
    return platform::pathExists(javaHome + L"bin\\j9vm") ? HomeVm::J9 : HomeVm::Unstated;
}

Marked<bool> ibmRuntimeOfHome(const Marked<std::wstring>& javaHome, const Marked<bool>& otherwise) {
    switch (vmOfJavaHome(javaHome.value)) {
    case HomeVm::J9: return madeOf(true, javaHome);
    case HomeVm::Other: return madeOf(false, javaHome);
    case HomeVm::Unstated: break;
    }
    return otherwise;
}
