#include "discovery/runtime_version.h"

#include <algorithm>

namespace {

constexpr std::int32_t kNotGiven = 65535;
// A part above this cannot take another digit without leaving the signed
// 32-bit range; at exactly this value only the digits 0 to 7 still fit.
constexpr std::int32_t kLargestBeforeLastDigit = 214748364;

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::size_t nextDigit(const std::wstring& text, std::size_t from) {
    while (from < text.size() && !isDigit(text[from])) ++from;
    return from;
}

} // namespace

ParsedRuntimeVersion parseRuntimeVersion(const std::wstring& text, std::int32_t fill) {
    ParsedRuntimeVersion result;
    std::size_t position = nextDigit(text, 0);
    if (position == text.size()) return result;

    RuntimeVersion& version = result.version;
    for (int group = 0;; ++group) {
        std::int32_t& part = version.parts[static_cast<std::size_t>(group)];
        for (; position < text.size() && isDigit(text[position]); ++position) {
            const std::int32_t digit = text[position] - L'0';
            if (part > kLargestBeforeLastDigit || (part == kLargestBeforeLastDigit && digit > 7))
                return ParsedRuntimeVersion{};
            part = part * 10 + digit;
        }
        position = nextDigit(text, position);
        if (position == text.size()) {
            version.count = group + 1;
            break;
        }
        if (group == 3) {
            version.count = 5;  // more groups follow; only four are kept
            break;
        }
    }
    std::fill(version.parts.begin() + std::min(version.count, 4), version.parts.end(), fill);
    result.ok = true;
    return result;
}

std::wstring formatRuntimeVersion(const RuntimeVersion& version) {
    int highest = 3;
    while (highest >= 0 && (version.parts[static_cast<std::size_t>(highest)] == 0 ||
                            version.parts[static_cast<std::size_t>(highest)] == kNotGiven))
        --highest;
    if (highest < 0) return L"0.0.0.0";
    std::wstring text = std::to_wstring(version.parts[0]);
    for (int i = 1; i <= highest; ++i) text += L"." + std::to_wstring(version.parts[static_cast<std::size_t>(i)]);
    // At least two parts are printed. A second part that was not written but
    // filled in is printed as 0, so that a maximum of 11 (11.65535.65535.65535)
    // reads 11.0 like a minimum of 11; one that was written, 65535 included,
    // is printed as it is.
    if (highest == 0) text += version.count >= 2 ? L"." + std::to_wstring(version.parts[1]) : std::wstring(L".0");
    return text;
}

int compareRuntimeVersions(const RuntimeVersion& a, const RuntimeVersion& b) {
    for (std::size_t i = 0; i < 4; ++i)
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
    return 0;
}

bool isUnsetVersion(const RuntimeVersion& version) {
    const std::int32_t first = version.parts[0];
    return (first == 0 || first == kNotGiven) &&
           std::all_of(version.parts.begin() + 1, version.parts.end(), [first](std::int32_t p) { return p == first; });
}

bool isWithinBounds(const RuntimeVersion& version, const RuntimeVersion& minimum, const RuntimeVersion& maximum) {
    return compareRuntimeVersions(version, minimum) >= 0 && compareRuntimeVersions(version, maximum) <= 0;
}

RuntimeVersion classicFormOfVendorVersion(const RuntimeVersion& version) {
    const std::int32_t release = version.parts[0];
    if (release < 2 || release > 8) return version;
    RuntimeVersion classic;
    classic.parts = {1, release, version.parts[1], version.parts[2]};
    classic.count = std::min(version.count + 1, 5);
    return classic;
}

bool matchesPreferredVersion(const RuntimeVersion& candidate, const RuntimeVersion& preferred) {
    // Trailing zero parts of the preferred version match anything; an inner
    // zero is significant.
    std::size_t significant = 4;
    while (significant > 0 && preferred.parts[significant - 1] == 0) --significant;
    return std::equal(preferred.parts.begin(), preferred.parts.begin() + static_cast<std::ptrdiff_t>(significant),
                      candidate.parts.begin());
}
