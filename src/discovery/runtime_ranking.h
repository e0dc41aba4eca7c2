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

// The first ranked candidate that matches a preferred version, trying the
// preferred versions in order; otherwise the first ranked candidate; nullopt
// when there is none.
[[nodiscard]] std::optional<RuntimeCandidate> selectCandidate(std::vector<RuntimeCandidate> candidates,
                                                              const RankingRules& rules);
