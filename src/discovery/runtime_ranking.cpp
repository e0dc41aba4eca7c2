#include "discovery/runtime_ranking.h"

#include "discovery/runtime_version.h"

#include <algorithm>

void rankCandidates(std::vector<RuntimeCandidate>& candidates, const RankingRules& rules) {
    std::stable_sort(candidates.begin(), candidates.end(), [&](const RuntimeCandidate& s, const RuntimeCandidate& r) {
        if (rules.searchBothKinds && s.preferred != r.preferred) return s.preferred;
        if (rules.jvmType == JvmType::FavorServer && s.serverVm != r.serverVm) return s.serverVm;
        return compareRuntimeVersions(s.version, r.version) > 0;
    });
}

std::optional<RuntimeCandidate> selectCandidate(std::vector<RuntimeCandidate> candidates, const RankingRules& rules) {
    if (candidates.empty()) return std::nullopt;
    rankCandidates(candidates, rules);
    for (const auto& entry : rules.preferredVersions) {
        // An entry without digits parses to 0.0.0.0, which matches every candidate.
        const RuntimeVersion preferred = parseRuntimeVersion(entry, 0).version;
        for (const auto& candidate : candidates)
            if (matchesPreferredVersion(candidate.version, preferred)) return candidate;
    }
    return candidates.front();
}
