/*
 * Orders the runtime candidates, then tries the preferred versions against that order to pick one.
 * The chosen rank is an index into the vector as sorted, so it must not be used on a copy made
 * before the sort.
 */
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

std::optional<CandidateChoice> rankAndChoose(std::vector<RuntimeCandidate>& candidates, const RankingRules& rules) {
    if (candidates.empty()) return std::nullopt;
    rankCandidates(candidates, rules);
    // Entries form the outer loop, so an earlier entry beats a better rank: a match for entry 0 at
    // rank 3 is taken before one for entry 1 at rank 0.
    for (std::size_t entry = 0; entry < rules.preferredVersions.size(); ++entry) {
        // An entry without digits parses to 0.0.0.0, which matches every candidate.
        const RuntimeVersion preferred = parseRuntimeVersion(rules.preferredVersions[entry], 0).version;
        for (std::size_t rank = 0; rank < candidates.size(); ++rank)
            if (matchesPreferredVersion(candidates[rank].version, preferred)) return CandidateChoice{rank, entry};
    }
    return CandidateChoice{0, std::nullopt};
}

std::optional<RuntimeCandidate> selectCandidate(std::vector<RuntimeCandidate> candidates, const RankingRules& rules) {
    const auto choice = rankAndChoose(candidates, rules);
    if (!choice) return std::nullopt;
    return candidates[choice->rank];
}
