// The real launcher with settings embedded in it, made in two ways: with
// Windows' own resource update and CryptoAPI, and by the branding tool built
// for the build machine (fixtures/branded/branded.exe, from
// tests/brand/fixtures/embedded.ini). The embedded layer under the settings
// file, as the test runtime sees the launch.
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"
#include "support/brand_run.h"
#include "support/embedded_settings_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using testsupport::RecordedOption;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

const std::string kUpgradeCode = "{0C4E51A2-7D3B-4F60-9A8E-1B2C3D4E5F60}";

enum class MadeBy { WindowsApi, BrandingTool };

// The settings the vendor embeds, as tests/brand/fixtures/embedded.ini holds
// them too. Blanks around keys and values go.
const std::wstring kEmbeddedSettings =
    L"[Java Runtime Environment]\r\n"
    L" Main Class = com/example/App \r\n"
    L"Virtual Machine Parameters=-Xmx512m -Dfrom=embedded\r\n"
    L"[Class Path]\r\n"
    L"Class Path=C:\\app\\embedded.jar\r\n"
    L"[Application]\r\n"
    L"Cmd=--embedded\r\n";

class EmbeddedLaunch {
public:
    // app.exe with the settings embedded (none when empty) and app.ini
    // holding the runtime's "JRE Path", the upgrade code and more lines. The
    // branding tool's executable carries kEmbeddedSettings.
    EmbeddedLaunch(const std::wstring& embedded, const std::string& upgradeCodeInFile, const std::wstring& moreLines,
                   MadeBy madeBy = MadeBy::WindowsApi)
        : runtime_(testsupport::JvmVariant::Complete, e2e::applicationScript()) {
        if (madeBy == MadeBy::BrandingTool) {
            testsupport::copyFile(fixtures::fixtureFile(L"branded\\branded.exe"), executable());
        } else {
            testsupport::copyFile(testsupport::builtLauncher(), executable());
            if (!embedded.empty())
                testsupport::embedSettings(executable(), kUpgradeCode, L"key text of the settings", embedded);
        }
        testsupport::writeUtf16File(folder_ / L"app.ini",
                                    L"[Product Information]\r\nUpgrade Code=" + testsupport::wide(upgradeCodeInFile) +
                                        L"\r\n[Java Runtime Environment]\r\nJRE Path=" + runtime_.home() + L"\r\n" +
                                        moreLines);
    }

    [[nodiscard]] std::wstring executable() const { return folder_ / L"app.exe"; }

    e2e::LaunchOutcome run() {
        testdriver::LaunchOptions options;
        options.executable = executable();
        options.environment[L"APPDATA"] = appData_.path();
        return e2e::runAnsweringBoxes(options);
    }
    [[nodiscard]] RuntimeRecord record() const { return runtime_.record(); }

private:
    TestRuntime runtime_;
    testsupport::TempFolder folder_{L"embedded"};
    testsupport::TempFolder appData_{L"appdata"};
};

// The options the VM received, without the launcher's hooks.
std::vector<std::wstring> optionTexts(const RuntimeRecord& record) {
    std::vector<std::wstring> texts;
    for (const auto& option : record.options())
        if (!option.hasExtraInfo) texts.push_back(option.text);
    return texts;
}

bool loaded(const RuntimeRecord& record, const std::wstring& module) {
    const auto modules = record.loadedModules();
    return std::find(modules.begin(), modules.end(), module) != modules.end();
}

struct LayerCase {
    const char* name;
    std::wstring settingsFileLines;  // after [Java Runtime Environment] JRE Path=...
    std::vector<std::wstring> expectedOptions;
    std::vector<std::wstring> expectedArguments;
};

const std::vector<LayerCase> kLayerCases = {
    {"EmbeddedOnly", L"",
     {L"-Djava.class.path=C:\\app\\embedded.jar;", L"-Xmx512m", L"-Dfrom=embedded"},
     {L"--embedded"}},
    {"SettingsFileReplaces",
     L"Virtual Machine Parameters=-Dfrom=file\r\n[Class Path]\r\nClass Path=C:\\app\\file.jar\r\n",
     {L"-Djava.class.path=C:\\app\\file.jar;", L"-Dfrom=file"},
     {L"--embedded"}},
    {"CompanionAppendsWithOneSpace",
     L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Dx=1\r\n[Application+]\r\nCmd=--more\r\n",
     {L"-Djava.class.path=C:\\app\\embedded.jar;", L"-Xmx512m", L"-Dfrom=embedded", L"-Dx=1"},
     {L"--embedded", L"--more"}},
    // The settings file is matched without regard to case, the embedded
    // table exactly: [application] in the file still replaces.
    {"SettingsFileInAnyCaseReplaces", L"[application]\r\ncmd=--file\r\n",
     {L"-Djava.class.path=C:\\app\\embedded.jar;", L"-Xmx512m", L"-Dfrom=embedded"},
     {L"--file"}},
};

class EmbeddedLayer : public testing::TestWithParam<std::tuple<LayerCase, MadeBy>> {};

TEST_P(EmbeddedLayer, LiesUnderTheSettingsFile) {
    const LayerCase& layer = std::get<0>(GetParam());
    EmbeddedLaunch launch(kEmbeddedSettings, kUpgradeCode, layer.settingsFileLines, std::get<1>(GetParam()));
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());
    const auto record = launch.record();
    ASSERT_TRUE(record.mainArguments()) << "main was not called";
    EXPECT_TRUE(record.foundClass(L"com/example/App")) << "the main class came from the embedded layer";
    EXPECT_EQ(optionTexts(record), layer.expectedOptions);
    std::vector<std::optional<std::wstring>> arguments(layer.expectedArguments.begin(), layer.expectedArguments.end());
    EXPECT_EQ(*record.mainArguments(), arguments);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedLayer,
                         testing::Combine(testing::ValuesIn(kLayerCases),
                                          testing::Values(MadeBy::WindowsApi, MadeBy::BrandingTool)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == MadeBy::WindowsApi ? "_WindowsApi" : "_BrandingTool");
                         });

struct EmptyLayerCase {
    const char* name;
    std::string upgradeCodeInFile;
};

// A wrong upgrade code deciphers to text without a single section: the
// layer is empty, so the main class is missing.
class WrongUpgradeCode : public testing::TestWithParam<EmptyLayerCase> {};

TEST_P(WrongUpgradeCode, GivesAnEmptyLayer) {
    EmbeddedLaunch launch(kEmbeddedSettings, GetParam().upgradeCodeInFile, L"", MadeBy::BrandingTool);
    const auto outcome = launch.run();
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Main class was not specified in INI file.");
    EXPECT_EQ(outcome.exitCode, 0xFFFFFFFFu);
    EXPECT_FALSE(launch.record().has("load")) << "no runtime was loaded";
}

INSTANTIATE_TEST_SUITE_P(Codes, WrongUpgradeCode,
                         testing::Values(EmptyLayerCase{"Missing", ""},
                                         EmptyLayerCase{"LowerCase", "{0c4e51a2-7d3b-4f60-9a8e-1b2c3d4e5f60}"},
                                         EmptyLayerCase{"OneCharacterShort", kUpgradeCode.substr(1)},
                                         EmptyLayerCase{"Other", "{11111111-2222-3333-4444-555555555555}"}),
                         [](const auto& info) { return std::string(info.param.name); });

// brand.exe given the upgrade code in quotes and blanks, as a vendor may copy
// it from the settings file, and an ANSI settings file in code page 1252: the
// launcher, reading the code from app.ini through the profile functions,
// finds the embedded settings.
TEST(EmbeddedByTheWindowsTool, AQuotedUpgradeCodeAndAnAnsiSettingsFile) {
    for (const std::string& codeInFile : {"\"" + kUpgradeCode + "\"", " " + kUpgradeCode + " "}) {
        SCOPED_TRACE(codeInFile);
        EmbeddedLaunch launch(L"", codeInFile, L"");
        testsupport::TempFolder work{L"vendor"};
        testsupport::writeFile(work / L"embedded.ini",
                               "[Java Runtime Environment]\r\nMain Class=com.example.App\r\n"
                               "[Class Path]\r\nClass Path=C:\\app\\embedded.jar\r\n"
                               "[Application]\r\nCmd=--city K\xF6ln\r\n");
        const auto branded = testsupport::runBrand(
            work, {L"--launcher", testsupport::builtLauncher(), L"--output", launch.executable(), L"--settings",
                   work / L"embedded.ini", L"--settings-codepage", L"1252", L"--upgrade-code",
                   L"  \"" + testsupport::wide(kUpgradeCode) + L"\"\t"});
        ASSERT_EQ(branded.exitCode, 0u) << branded.output;
        const auto outcome = launch.run();
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_TRUE(outcome.boxes.empty());
        const auto record = launch.record();
        ASSERT_TRUE(record.mainArguments()) << "main was not called";
        EXPECT_TRUE(record.foundClass(L"com/example/App"));
        const std::vector<std::optional<std::wstring>> arguments = {L"--city", L"K\u00F6ln"};
        EXPECT_EQ(*record.mainArguments(), arguments);
    }
}

// The launcher deciphers its embedded settings itself: a branded launch loads
// no cryptographic provider, nor any module that a plain launch does not.
TEST(EmbeddedSettingsCipher, LoadsNoModuleThatAPlainLaunchDoesNot) {
    const std::wstring settingsFile =
        L"Main Class=com.example.App\r\n[Class Path]\r\nClass Path=C:\\app\\app.jar\r\n";
    EmbeddedLaunch plain(L"", kUpgradeCode, settingsFile);
    EXPECT_EQ(plain.run().exitCode, 0u);
    ASSERT_TRUE(plain.record().has("modules"));
    EXPECT_TRUE(loaded(plain.record(), L"kernel32.dll")) << "the record lists the modules";

    EmbeddedLaunch embedded(kEmbeddedSettings, kUpgradeCode, L"");
    EXPECT_EQ(embedded.run().exitCode, 0u);
    ASSERT_TRUE(embedded.record().foundClass(L"com/example/App")) << "the embedded settings were read";
    EXPECT_FALSE(loaded(embedded.record(), L"rsaenh.dll"));
    const auto plainModules = plain.record().loadedModules();
    const std::set<std::wstring> plainSet(plainModules.begin(), plainModules.end());
    for (const auto& module : embedded.record().loadedModules())
        EXPECT_TRUE(plainSet.count(module)) << testsupport::utf8(module) << " loaded only by the branded launch";
}

} // namespace
