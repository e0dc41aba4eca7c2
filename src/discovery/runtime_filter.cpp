#include "discovery/runtime_filter.h"

#include "config/settings_switches.h"

#include <array>

namespace {

struct JvmSourceRow {
    const wchar_t* word;
    bool favorJdk;
    bool favorJre;
    bool searchBothKinds;
};

constexpr std::array<JvmSourceRow, 4> kJvmSources{{
    {L"favor_JRE", false, true, true},
    {L"favor_JDK", true, false, true},
    {L"only_JDK", true, false, false},
    {L"only_JRE", false, true, false},
}};

struct VmProviderRow {
    const wchar_t* word;
    bool allowSun, favorSun, allowJRockit, favorJRockit, allowIbm, favorIbm;
};

constexpr std::array<VmProviderRow, 6> kVmProviders{{
    {L"jrockit", false, false, true, true, false, false},
    {L"ibm", false, false, false, false, true, true},
    {L"favor_sun", true, true, true, false, true, false},
    {L"favor_jrockit", true, false, true, true, true, false},
    {L"favor_ibm", true, false, true, false, true, true},
    {L"any", true, false, true, false, true, false},
}};

} // namespace

bool isKindSearched(RuntimeKind kind, const RuntimeFilter& filter) {
    return filter.searchBothKinds || (kind == RuntimeKind::Jdk ? filter.favorJdk : filter.favorJre);
}

bool isFamilySearched(ProviderFamily family, const RuntimeFilter& filter) {
    switch (family) {
    case ProviderFamily::Sun: return filter.allowSun || filter.favorSun;
    case ProviderFamily::JRockit: return filter.allowJRockit || filter.favorJRockit;
    case ProviderFamily::Ibm: return filter.allowIbm || filter.favorIbm;
    }
    return false;
}

bool isPreferredRuntime(RuntimeKind kind, ProviderFamily family, const RuntimeFilter& filter) {
    const bool kindFavoured = kind == RuntimeKind::Jdk ? filter.favorJdk : filter.favorJre;
    bool familyFavoured = false;
    switch (family) {
    case ProviderFamily::Sun: familyFavoured = filter.favorSun; break;
    case ProviderFamily::JRockit: familyFavoured = filter.favorJRockit; break;
    case ProviderFamily::Ibm: familyFavoured = filter.favorIbm; break;
    }
    return kindFavoured && familyFavoured;
}

void applyJvmSource(const std::wstring& value, RuntimeFilter& filter) {
    if (value.empty()) {
        filter.favorJdk = true;
        filter.favorJre = true;
        return;
    }
    for (const auto& row : kJvmSources) {
        if (value == row.word) {
            filter.favorJdk = row.favorJdk;
            filter.favorJre = row.favorJre;
            filter.searchBothKinds = row.searchBothKinds;
            return;
        }
    }
    filter.favorJdk = false;
    filter.favorJre = false;
    filter.searchBothKinds = false;
}

void applyVmProvider(const std::wstring& value, RuntimeFilter& filter) {
    for (const auto& row : kVmProviders) {
        if (!equalsIgnoringCase(value, row.word)) continue;
        filter.allowSun = row.allowSun;
        filter.favorSun = row.favorSun;
        filter.allowJRockit = row.allowJRockit;
        filter.favorJRockit = row.favorJRockit;
        filter.allowIbm = row.allowIbm;
        filter.favorIbm = row.favorIbm;
        return;
    }
}
