// The requirement phrase and the missing-runtime message, in the catalogue's
// English (United States) texts.
#include "config/settings_versions.h"
#include "core/messages.h"
#include "discovery/runtime_requirement.h"

#include <gtest/gtest.h>

namespace {

// Turns pairs of setting texts into version bounds with minimumVersionSetting and
// maximumVersionSetting, and compares the phrase and the full message made from them with literal
// English. The fixture checks one catalogue text before each test and skips the body if it is in
// another language, because the literals could not match then. The message test depends on the
// same phrase wording, since the phrase is embedded in the sentence in brackets.
class EnglishCatalogue : public testing::Test {
protected:
    void SetUp() override {
        if (loadMessage(MessageId::LatestVersion) != L"latest version")
            GTEST_SKIP() << "the catalogue is not in English (United States) in this process";
    }
};

TEST_F(EnglishCatalogue, RequirementPhraseForEachPairOfBounds) {
    struct Case {
        const wchar_t* minimum;
        const wchar_t* maximum;
        const wchar_t* phrase;
    };
    // "is required" appears where both bounds agree in all four parts. "1.8.0_181" gives all four,
    // so they do; "11" gives one, and the maximum's missing parts become 65535.
    const Case cases[] = {
        {L"any", L"any", L"latest version"},
        {L"", L"", L"latest version"},        // both absent: unset
        {L"any", L"", L"latest version"},     // an absent maximum is 0.0.0.0, which counts as no maximum
        {L"any", L"1.8", L"maximum version 1.8"},
        {L"1.6", L"any", L"minimum version 1.6"},
        {L"11", L"any", L"minimum version 11.0"},
        {L"1.6", L"", L"minimum version 1.6"},
        {L"1.8", L"1.8", L"version between 1.8 and 1.8"},  // 1.8.0.0 against 1.8.65535.65535
        {L"1.8.0_181", L"1.8.0_181", L"version 1.8.0.181 is required"},
        {L"1.6", L"11.0.2", L"version between 1.6 and 11.0.2"},
        {L"9.0.4", L"11", L"version between 9.0.4 and 11.0"},
        // A 65535 that was written is printed as written.
        {L"1.65535", L"any", L"minimum version 1.65535"},
        {L"any", L"1.65535", L"maximum version 1.65535"},
        {L"11", L"11", L"version between 11.0 and 11.0"},
        {L"ANY", L"Any", L"latest version"},  // not the keyword: no digits, no bound
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtimeRequirementPhrase(minimumVersionSetting(c.minimum), maximumVersionSetting(c.maximum)), c.phrase)
            << c.minimum << " / " << c.maximum;
}

TEST_F(EnglishCatalogue, MissingRuntimeMessageNamesAServerJvmOnlyForTheServerType) {
    const RuntimeVersion minimum = minimumVersionSetting(L"1.6");
    const RuntimeVersion maximum = maximumVersionSetting(L"any");
    // The two blanks after "Please" belong to the catalogue text and are compared as they are.
    EXPECT_EQ(missingRuntimeMessage(JvmType::Server, minimum, maximum),
              L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a server "
              L"JVM (minimum version 1.6) from:");
    // A preference for a server VM is no requirement, so FavorServer gets the plain text.
    for (const JvmType type : {JvmType::Default, JvmType::FavorServer})
        EXPECT_EQ(missingRuntimeMessage(type, minimum, maximum),
                  L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (minimum "
                  L"version 1.6) from:");
}

} // namespace
