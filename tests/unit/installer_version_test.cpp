// The version of a Zulu or Liberica runtime from the values its installer
// writes beside the home, against the feature release its subkey names.
#include "discovery/installer_version.h"

#include <gtest/gtest.h>

namespace {

struct InstallerCase {
    const char* name;
    InstallerVersionValues values;
    const wchar_t* subkeyName;
    std::optional<std::array<std::int32_t, 4>> version;  // nullopt: the name's version stands
};

void PrintTo(const InstallerCase& c, std::ostream* out) { *out << c.name; }

class InstallerValues : public testing::TestWithParam<InstallerCase> {};

TEST_P(InstallerValues, GiveTheVersionOfTheNamedRelease) {
    const InstallerCase& c = GetParam();
    const auto version = installerVersion(c.values, parseRuntimeVersion(c.subkeyName, 0).version);
    ASSERT_EQ(version.has_value(), c.version.has_value());
    if (version) {
        EXPECT_EQ(version->parts, *c.version);
    }
}

constexpr std::uint32_t kTooLarge = 0x80000000u;

INSTANTIATE_TEST_SUITE_P(
    Values, InstallerValues,
    testing::Values(
        InstallerCase{"ZuluCurrentVersion", {L"17.0.8.1", 17, 0, std::nullopt}, L"zulu-17", {{17, 0, 8, 1}}},
        // Java 8 as the settings write it, 1.8, in either spelling.
        InstallerCase{"ZuluJava8", {L"8.0.392", 8, 0, std::nullopt}, L"zulu-8", {{1, 8, 0, 392}}},
        InstallerCase{"Java8WrittenClassic", {L"1.8.0_392", std::nullopt, std::nullopt, std::nullopt}, L"zulu-8",
                      {{1, 8, 0, 392}}},
        InstallerCase{"LibericaWithBuild", {L"11.0.16.1+1", 11, 0, 16}, L"jdk-11", {{11, 0, 16, 1}}},
        // Without CurrentVersion: the three numbers, never two of them.
        InstallerCase{"LibericaNumbers", {std::nullopt, 11, 0, 16}, L"jdk-full-11", {{11, 0, 16, 0}}},
        InstallerCase{"LibericaJava8Numbers", {std::nullopt, 8, 0, 392}, L"jre-8", {{1, 8, 0, 392}}},
        InstallerCase{"ZuluNumbersAlone", {std::nullopt, 17, 0, std::nullopt}, L"zulu-17", std::nullopt},
        InstallerCase{"NumberBeyondAVersionPart", {std::nullopt, 11, kTooLarge, 16}, L"jdk-11", std::nullopt},
        // A CurrentVersion without digits leaves the numbers to speak.
        InstallerCase{"CurrentVersionWithoutDigits", {L"current", 11, 0, 16}, L"jdk-11", {{11, 0, 16, 0}}},
        // Values of another release than the name are not this runtime's.
        InstallerCase{"AnotherRelease", {L"11.0.21", 11, 0, std::nullopt}, L"zulu-17", std::nullopt},
        InstallerCase{"AnotherReleaseOfJava8", {L"1.7.0_80", std::nullopt, std::nullopt, std::nullopt}, L"zulu-8",
                      std::nullopt},
        InstallerCase{"NameWithoutDigits", {L"17.0.8", std::nullopt, std::nullopt, std::nullopt}, L"zulu-current",
                      std::nullopt},
        InstallerCase{"Nothing", {}, L"zulu-17", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
