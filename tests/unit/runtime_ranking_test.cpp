// Ranking and selecting registered runtimes, with the candidates' fields set
// directly: the rules' order, the stable order of ties, preferred versions.
#include "discovery/runtime_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hands candidates built from literals to rankCandidates and selectCandidate and compares the
// javaHome strings, which serve as labels here. The expected order puts a preferred candidate
// first if the leading flag of RankingRules is true, then a server VM under JvmType::FavorServer,
// then the higher version, and leaves ties as collected. Selection goes through the preferred
// versions in list order, takes the best-ranked candidate for the first entry that matches one,
// and falls back to the top of the ranking if none does. The shared candidate list is in
// collection order.
RuntimeCandidate candidate(std::array<std::int32_t, 4> parts, const std::wstring& home, bool serverVm = false,
                           bool preferred = true) {
    RuntimeCandidate c;
    c.version.parts = parts;
    c.version.count = 4;
    c.javaHome = home;
    c.serverVm = serverVm;
    c.preferred = preferred;
    return c;
}

std::vector<std::wstring> homes(const std::vector<RuntimeCandidate>& candidates) {
    std::vector<std::wstring> result;
    for (const auto& c : candidates) result.push_back(c.javaHome);
    return result;
}

// A result without a value becomes "(none)", which no candidate is called, so a failed selection
// shows as an ordinary text difference.
std::wstring selectedHome(const std::vector<RuntimeCandidate>& candidates, const RankingRules& rules) {
    const auto selected = selectCandidate(candidates, rules);
    return selected ? selected->javaHome : L"(none)";
}

// Collected in key order: the JDK key before the old JRE key with its family
// subkey 1.8 and the specific 1.8.0_181.
const std::vector<RuntimeCandidate> kJdk11AndJre8{
    candidate({11, 0, 2, 0}, L"jdk-11.0.2\\"),
    candidate({1, 8, 0, 0}, L"jre1.8 (family)\\"),
    candidate({1, 8, 0, 181}, L"jre1.8.0_181\\"),
};

TEST(RuntimeSelection, TakesTheHighestVersionByDefault) {
    EXPECT_EQ(selectedHome(kJdk11AndJre8, {}), L"jdk-11.0.2\\");
}

TEST(RuntimeSelection, PreferredVersionPicksTheBestMatchingCandidate) {
    const std::vector<std::wstring> preferred{L"1.8"};
    // 1.8.0.181 ranks above 1.8.0.0, and both match 1.8.
    EXPECT_EQ(selectedHome(kJdk11AndJre8, {true, JvmType::Default, preferred}), L"jre1.8.0_181\\");
}

TEST(RuntimeSelection, PreferredVersionsAreTriedInOrder) {
    const std::vector<std::wstring> nineThenEight{L"9", L"1.8"};
    EXPECT_EQ(selectedHome(kJdk11AndJre8, {true, JvmType::Default, nineThenEight}), L"jre1.8.0_181\\");
    const std::vector<std::wstring> elevenThenEight{L"11", L"1.8"};
    EXPECT_EQ(selectedHome(kJdk11AndJre8, {true, JvmType::Default, elevenThenEight}), L"jdk-11.0.2\\");
    const std::vector<std::wstring> noneMatches{L"17", L"1.7"};
    EXPECT_EQ(selectedHome(kJdk11AndJre8, {true, JvmType::Default, noneMatches}), L"jdk-11.0.2\\");
}

// Update 201 is both higher and first collected, yet the fourth part 181 has to be equal once the
// entry gives it.
TEST(RuntimeSelection, SpecificUpdateMatchesThatUpdateOnly) {
    const std::vector<RuntimeCandidate> candidates{candidate({1, 8, 0, 201}, L"8u201\\"),
                                                   candidate({1, 8, 0, 181}, L"8u181\\")};
    const std::vector<std::wstring> preferred{L"1.8.0_181"};
    EXPECT_EQ(selectedHome(candidates, {true, JvmType::Default, preferred}), L"8u181\\");
}

TEST(RuntimeSelection, EntryWithoutDigitsMatchesTheFirstRankedCandidate) {
    for (const std::wstring entry : {L"", L"latest", L"any"}) {
        const std::vector<std::wstring> preferred{entry, L"1.8"};
        EXPECT_EQ(selectedHome(kJdk11AndJre8, {true, JvmType::Default, preferred}), L"jdk-11.0.2\\")
            << "entry " << testing::PrintToString(entry);
    }
}

TEST(RuntimeSelection, InnerZeroOfAPreferredVersionIsSignificant) {
    const std::vector<RuntimeCandidate> candidates{candidate({1, 5, 2, 0}, L"1.5.2\\"),
                                                   candidate({1, 0, 2, 7}, L"1.0.2_07\\")};
    const std::vector<std::wstring> preferred{L"1.0.2"};
    EXPECT_EQ(selectedHome(candidates, {true, JvmType::Default, preferred}), L"1.0.2_07\\");
}

// With no candidates there is no top of the ranking to fall back to, so the result has no value.
TEST(RuntimeSelection, NothingToSelectFromGivesNone) {
    const std::vector<std::wstring> preferred{L"1.8"};
    EXPECT_FALSE(selectCandidate({}, {true, JvmType::FavorServer, preferred}).has_value());
}

struct RankingCase {
    const char* name;
    RankingRules rules;
    std::vector<RuntimeCandidate> collected;
    // Lists the homes alone, so each home within a case has to be unique to tell the candidates
    // apart.
    std::vector<std::wstring> ranked;
};

void PrintTo(const RankingCase& c, std::ostream* out) { *out << c.name; }

class CandidateRanking : public testing::TestWithParam<RankingCase> {};

TEST_P(CandidateRanking, OrdersByTheFirstRuleThatTellsThemApart) {
    // Works on a copy, because rankCandidates reorders in place and GetParam() is const.
    auto candidates = GetParam().collected;
    rankCandidates(candidates, GetParam().rules);
    EXPECT_EQ(homes(candidates), GetParam().ranked);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CandidateRanking,
    testing::Values(
        // "JVM Source" = "favor_JRE": only the JRE is preferred.
        RankingCase{"favor_JRE",
                    {true, JvmType::Default, {}},
                    {candidate({11, 0, 0, 0}, L"jdk11", false, false), candidate({1, 8, 0, 0}, L"jre8", false, true)},
                    {L"jre8", L"jdk11"}},
        // "only_JDK": both kinds are not searched, so the preferred flag is
        // no rule (and here no candidate has it anyway).
        RankingCase{"only_JDK",
                    {false, JvmType::Default, {}},
                    {candidate({1, 8, 0, 0}, L"sun8", false, true), candidate({11, 0, 0, 0}, L"jrockit11", false, false)},
                    {L"jrockit11", L"sun8"}},
        // "favor_server": a server 1.8 above a client-only 11.
        RankingCase{"favor_server",
                    {true, JvmType::FavorServer, {}},
                    {candidate({11, 0, 0, 0}, L"client11", false), candidate({1, 8, 0, 0}, L"server8", true)},
                    {L"server8", L"client11"}},
        // The preferred flag comes before the server VM.
        RankingCase{"preferred before server",
                    {true, JvmType::FavorServer, {}},
                    {candidate({1, 8, 0, 0}, L"server8", true, false), candidate({11, 0, 0, 0}, L"client11", false, true)},
                    {L"client11", L"server8"}},
        // Without FavorServer the server VM is no rule.
        RankingCase{"server ignored",
                    {true, JvmType::Server, {}},
                    {candidate({1, 8, 0, 0}, L"server8", true), candidate({11, 0, 0, 0}, L"client11", false)},
                    {L"client11", L"server8"}},
        // Ties keep the order of collection, whatever their other fields.
        RankingCase{"stable ties",
                    {false, JvmType::Default, {}},
                    {candidate({1, 8, 0, 0}, L"first", false, false), candidate({1, 8, 0, 0}, L"second", true, true),
                     candidate({17, 0, 1, 0}, L"newest"), candidate({1, 8, 0, 0}, L"third", true, false)},
                    {L"newest", L"first", L"second", L"third"}},
        RankingCase{"all rules",
                    {true, JvmType::FavorServer, {}},
                    {candidate({9, 0, 4, 0}, L"a", false, false), candidate({1, 7, 0, 80}, L"b", true, true),
                     candidate({1, 8, 0, 0}, L"c", false, true), candidate({10, 0, 0, 0}, L"d", true, false),
                     candidate({1, 8, 0, 181}, L"e", true, true)},
                    {L"e", L"b", L"c", L"d", L"a"}}),
    [](const testing::TestParamInfo<RankingCase>& info) {
        // Spaces become underscores, "stable ties" to "stable_ties", as gtest takes no other
        // punctuation in names.
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
