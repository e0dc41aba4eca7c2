// The requirement phrase and the missing-runtime message in the user's
// language: the German texts of the catalogue. Runs in a process started
// with the German locale (ctest's win_tests.requirement_de, which sets
// CATALOGUE_EXPECTED_LANGUAGE=de); elsewhere it is skipped.
#include "config/settings_versions.h"
#include "core/messages.h"
#include "discovery/runtime_requirement.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Decides in SetUp whether the tests can run. A German catalogue lets them run even when no
// language was announced. Another language is a failure if German was announced and a skip if not.
class RequirementPhraseInGerman : public testing::Test {
protected:
    void SetUp() override {
        wchar_t expected[8] = {};
        // The call returns 0 for an unset variable, the length when the value fits and the needed
        // size when it does not. Only a length from 1 to 7 means that the buffer holds the whole
        // text.
        const DWORD length = GetEnvironmentVariableW(L"CATALOGUE_EXPECTED_LANGUAGE", expected, 8);
        const bool germanExpected = length > 0 && length < 8 && std::wstring(expected) == L"de";
        // One known text stands for the language of the whole catalogue.
        const bool german = loadMessage(MessageId::LatestVersion) == L"neueste Version";
        if (germanExpected) {
            ASSERT_TRUE(german) << "the process was started with the German locale but the catalogue is not German";
        } else if (!german) {
            GTEST_SKIP() << "the catalogue is not German in this process; ctest runs this as win_tests.requirement_de";
        }
    }
};

TEST_F(RequirementPhraseInGerman, FivePhrases) {
    struct Case {
        const wchar_t* minimum;
        const wchar_t* maximum;
        const wchar_t* phrase;
    };
    // The columns are minimum, maximum and phrase. "any" leaves that side out of the phrase, 11 is
    // written with a second part as 11.0, and the underscore becomes a point. Equal bounds give a
    // single required version for 1.8.0_181 but a range for 1.8, which as a maximum also admits
    // its updates.
    const Case cases[] = {
        {L"any", L"any", L"neueste Version"},
        {L"any", L"1.8", L"h\u00F6chstens Version 1.8"},
        {L"11", L"any", L"mindestens Version 11.0"},
        {L"1.8.0_181", L"1.8.0_181", L"Version 1.8.0.181 erforderlich"},
        {L"1.8", L"1.8", L"Version zwischen 1.8 und 1.8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runtimeRequirementPhrase(minimumVersionSetting(c.minimum), maximumVersionSetting(c.maximum)), c.phrase)
            << c.minimum << " / " << c.maximum;
}

TEST_F(RequirementPhraseInGerman, MissingRuntimeMessages) {
    // The requirement phrase is put in parentheses inside the message. Asking for a server VM
    // changes the sentence around it, while the default type names no kind of VM.
    EXPECT_EQ(missingRuntimeMessage(JvmType::Server, minimumVersionSetting(L"1.6"), maximumVersionSetting(L"any")),
              L"Keine Java-Laufzeitumgebung (JRE) gefunden. Eine JRE mit Server-JVM (mindestens Version 1.6) "
              L"erhalten Sie unter:");
    EXPECT_EQ(missingRuntimeMessage(JvmType::Default, minimumVersionSetting(L"1.6"), maximumVersionSetting(L"any")),
              L"Keine Java-Laufzeitumgebung (JRE) gefunden. Bitte installieren Sie eine JRE (mindestens Version 1.6), "
              L"erh\u00E4ltlich unter:");
}

} // namespace
