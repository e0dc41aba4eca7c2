#pragma once
// Ranking the runtimes found in the registry and picking one.

#include "discovery/jvm_type.h"
#include "discovery/runtime_candidate.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

struct RankingRules {
    bool searchBothKinds = true;  // preferred candidates rank first
    JvmType jvmType = JvmType::Default;  // FavorServer: server VMs rank next
    std::span<const std::wstring> preferredVersions;
};

// A stable sort: preferred first (only when both kinds are searched), then
// server VMs (only for FavorServer), then the higher version; candidates that
// no rule tells apart keep their order.
void rankCandidates(std::vector<RuntimeCandidate>& candidates, const RankingRules& rules);

// Which of the ranked candidates is taken, and which entry of the preferred
// versions took it (none when no entry matched and the first was taken).
struct CandidateChoice {
    std::size_t rank = 0;  // index into the ranked candidates
    std::optional<std::size_t> preferredEntry;
};

// Ranks the candidates in place and chooses: the first ranked candidate that
// matches a preferred version, trying the preferred versions in order;
// otherwise the first ranked candidate; nullopt when there is none.
[[nodiscard]] std::optional<CandidateChoice> rankAndChoose(std::vector<RuntimeCandidate>& candidates,
                                                           const RankingRules& rules);

// The candidate rankAndChoose takes.
[[nodiscard]] std::optional<RuntimeCandidate> selectCandidate(std::vector<RuntimeCandidate> candidates,
                                                              const RankingRules& rules);
