// Runtime version numbers: parsing, printing, and comparison as a total
// order. The input holds two version texts, one per line, each read with
// both fill values.
#include "discovery/runtime_version.h"
#include "support/fuzz_input.h"

#include <algorithm>

namespace {

bool hasDigit(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

void checkParse(const std::wstring& text, std::int32_t fill) {
    const ParsedRuntimeVersion parsed = parseRuntimeVersion(text, fill);
    const RuntimeVersion& v = parsed.version;
    if (!parsed.ok) {
        // Only a text without digits or with a group too large fails, and a
        // failure leaves nothing behind.
        FUZZ_CHECK(v.count == 0 && v.parts == (std::array<std::int32_t, 4>{}));
        FUZZ_CHECK(!hasDigit(text) || text.size() >= 10);
        return;
    }
    FUZZ_CHECK(hasDigit(text));
    FUZZ_CHECK(v.count >= 1 && v.count <= 5);
    for (std::size_t i = 0; i < 4; ++i) {
        if (static_cast<std::int32_t>(i) < v.count) FUZZ_CHECK(v.parts[i] >= 0);
        else FUZZ_CHECK(v.parts[i] == fill);
    }
    // Printing and parsing again gives back every part but the trailing
    // ones that are not significant (0 or 65535), which read as 0; the
    // second part is always printed, as written when it was written.
    RuntimeVersion significant = v;
    int highest = 3;
    while (highest >= 0 && (v.parts[highest] == 0 || v.parts[highest] == 65535)) --highest;
    for (int i = std::max(highest + 1, 0); i < 4; ++i) significant.parts[i] = 0;
    if (highest == 0 && v.count >= 2) significant.parts[1] = v.parts[1];
    const ParsedRuntimeVersion again = parseRuntimeVersion(formatRuntimeVersion(v), 0);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(compareRuntimeVersions(again.version, significant) == 0);
}

// Comparison: reflexive, antisymmetric, transitive; bounds and preferred
// matches agree with it.
void checkOrder(const RuntimeVersion& a, const RuntimeVersion& b, const RuntimeVersion& c) {
    FUZZ_CHECK(compareRuntimeVersions(a, a) == 0);
    const int ab = compareRuntimeVersions(a, b);
    FUZZ_CHECK(ab >= -1 && ab <= 1);
    FUZZ_CHECK(compareRuntimeVersions(b, a) == -ab);
    FUZZ_CHECK((ab == 0) == (a.parts == b.parts));
    const int bc = compareRuntimeVersions(b, c);
    const int ac = compareRuntimeVersions(a, c);
    if (ab <= 0 && bc <= 0) FUZZ_CHECK(ac <= 0);
    if (ab >= 0 && bc >= 0) FUZZ_CHECK(ac >= 0);

    FUZZ_CHECK(isWithinBounds(b, a, c) == (ab <= 0 && bc <= 0));
    FUZZ_CHECK(isWithinBounds(a, a, a));
    FUZZ_CHECK(matchesPreferredVersion(a, a));
    FUZZ_CHECK(matchesPreferredVersion(a, RuntimeVersion{}));
    // A match fixes the candidate's leading parts, so two candidates that
    // both match a preferred version with no zero part are equal.
    if (std::find(c.parts.begin(), c.parts.end(), 0) == c.parts.end() && matchesPreferredVersion(a, c) &&
        matchesPreferredVersion(b, c))
        FUZZ_CHECK(ab == 0);
    FUZZ_CHECK(isUnsetVersion(a) == ((a.parts[0] == 0 || a.parts[0] == 65535) &&
                                     std::all_of(a.parts.begin(), a.parts.end(),
                                                 [&](std::int32_t p) { return p == a.parts[0]; })));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::wstring> texts = fuzz::linesOf(fuzz::utf16Text(data, size));
    texts.resize(2);
    std::vector<RuntimeVersion> versions;
    for (const std::wstring& text : texts) {
        checkParse(text, 0);
        checkParse(text, 65535);
        versions.push_back(parseRuntimeVersion(text, 0).version);
        versions.push_back(parseRuntimeVersion(text, 65535).version);
    }
    // Every ordered triple of the four versions.
    for (const auto& a : versions)
        for (const auto& b : versions)
            for (const auto& c : versions) checkOrder(a, b, c);
    return 0;
}
