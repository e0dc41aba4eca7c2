// Runtimes registered as their vendors' installers register them, found by
// the real launcher and run with the test runtime: Zulu and Liberica with
// the whole version in values beside the home (their subkey names carry the
// feature release alone), Azul's 32-bit installer's own key, the first
// Temurin installers' "Eclipse Foundation" key and AdoptOpenJDK's layout
// without the VM's level. The launch record shows the version each was read
// as.
#include "discovery/jvm_library.h"
#include "e2e/launch_record_lines.h"
#include "fixtures/discovery_fixtures.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <variant>

using namespace std::chrono_literals;

namespace {

using fixtures::kTestNameSuffix;
using fixtures::SettingsEntry;
using fixtures::TestApplication;
using testsupport::TempFolder;
using testsupport::TestRuntime;

constexpr bool kSixtyFourBitBuild = sizeof(void*) == 8;

testjvm::Script mainScript() {
    testjvm::Script script;
    script.mainClass = L"com/example/Main";
    return script;
}

// A value of the runtime's subkey: text (REG_SZ) or a number (REG_DWORD).
struct RegistryValue {
    const wchar_t* name;
    std::variant<const wchar_t*, DWORD> data;
};

// Writes the runtime's subkey root\Software\<key><name><suffix> in the
// view, the home value on the subkey or on its homeSubkey below it, as the
// installer lays them out, and the other values beside the home.
bool registerRuntime(fixtures::RegistryKeys& keys, REGSAM view, const std::wstring& key, const std::wstring& name,
                     const std::wstring& homeSubkey, const std::wstring& homeValue, const std::wstring& home,
                     const std::vector<RegistryValue>& values = {}) {
    const std::wstring runtimeKey = L"Software\\" + key + name + kTestNameSuffix;
    if (homeSubkey.empty()) {
        if (!keys.add(HKEY_LOCAL_MACHINE, runtimeKey, view, {{homeValue, home}})) return false;
    } else if (!keys.add(HKEY_LOCAL_MACHINE, runtimeKey, view) ||
               !keys.add(HKEY_LOCAL_MACHINE, runtimeKey + homeSubkey, view, {{homeValue, home}})) {
        return false;
    }
    for (const auto& value : values) {
        const bool set = std::visit(
            [&](const auto& data) {
                if constexpr (std::is_same_v<std::decay_t<decltype(data)>, DWORD>)
                    return keys.setValue(HKEY_LOCAL_MACHINE, runtimeKey, view, value.name, REG_DWORD, &data,
                                         sizeof data);
                else
                    return keys.setValue(HKEY_LOCAL_MACHINE, runtimeKey, view, value.name, REG_SZ, data,
                                         static_cast<DWORD>((wcslen(data) + 1) * sizeof(wchar_t)));
            },
            value.data);
        if (!set) return false;
    }
    return true;
}

// What Azul's installer writes beside the home of Zulu 8, update 392.
const std::vector<RegistryValue> kZulu8Values = {
    {L"CurrentVersion", L"8.0.392"}, {L"MajorVersion", DWORD{8}}, {L"MinorVersion", DWORD{0}}};

struct Launched {
    fixtures::LaunchOutcome outcome;
    std::vector<e2e::RecordLine> lines;
};

Launched launchRecorded(const std::wstring& executable, const std::wstring& folder) {
    const TempFolder records{L"records"};
    testdriver::LaunchOptions options;
    options.executable = executable;
    options.workingDirectory = folder;
    options.environment[e2e::kLaunchRecordVariable] = records / L"launch.log";
    Launched launched;
    launched.outcome = fixtures::awaitEnd(testdriver::Process::start(options), 60s);
    launched.lines = e2e::parseLaunchRecord(testsupport::readFile(records / L"launch.log"));
    return launched;
}

// The record's line of the runtime registered under that name: the one that
// admits it, else the first (rows of a key's other layouts find no home).
std::optional<e2e::RecordLine> runtimeLine(const std::vector<e2e::RecordLine>& lines, const std::wstring& key,
                                           const std::wstring& name) {
    std::optional<e2e::RecordLine> first;
    for (const auto& line : e2e::linesAbout(lines, "runtime")) {
        if (line["subkey"] != name + kTestNameSuffix || !line["key"].ends_with(key)) continue;
        if (line["admitted"] == L"yes") return line;
        if (!first) first = line;
    }
    return first;
}

struct RegistrationCase {
    const char* name;
    const wchar_t* key;         // below Software, ends with "\"
    const wchar_t* subkey;      // the runtime's subkey name
    const wchar_t* homeSubkey;  // where the home value is, below the subkey
    const wchar_t* homeValue;
    std::vector<RegistryValue> values;
    std::vector<SettingsEntry> settings;
    const wchar_t* version;  // as the record shows it
    bool admitted = true;
};

void PrintTo(const RegistrationCase& c, std::ostream* out) { *out << c.name; }

class VendorRegistration : public testing::TestWithParam<RegistrationCase> {};

TEST_P(VendorRegistration, IsFoundWithTheVersionItsInstallerWrote) {
    const RegistrationCase& c = GetParam();
    const TestApplication app{L"vendor"};
    const TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    fixtures::RegistryKeys keys;
    // The installers write the folder with a trailing backslash.
    ASSERT_TRUE(registerRuntime(keys, 0, c.key, c.subkey, c.homeSubkey, c.homeValue, runtime.home() + L"\\", c.values));
    std::vector<SettingsEntry> settings = c.settings;
    settings.push_back({L"Class Path", L"Class Path", L"C:\\app\\app.jar"});
    app.writeSettings(settings);

    const Launched launched = launchRecorded(app.executable, app.folder.path());
    const auto line = runtimeLine(launched.lines, c.key, c.subkey);
    ASSERT_TRUE(line) << e2e::printed(launched.lines);
    EXPECT_EQ((*line)["version"], c.version);
    if (c.admitted) {
        EXPECT_EQ((*line)["admitted"], L"yes");
        EXPECT_EQ(launched.outcome.exitCode, 0u);
        EXPECT_EQ(launched.outcome.missingRuntimeDialogs, 0);
        EXPECT_TRUE(runtime.record().mainArguments()) << "main ran on the registered runtime";
    } else {
        EXPECT_EQ((*line)["reason"], L"outside-bounds");
        EXPECT_EQ(launched.outcome.missingRuntimeDialogs, 1);
    }
}

SettingsEntry runtimeSetting(const wchar_t* key, const wchar_t* value) {
    return {L"Java Runtime Environment", key, value};
}

INSTANTIATE_TEST_SUITE_P(
    Installers, VendorRegistration,
    testing::Values(
        // Zulu: the feature release in the name, the rest in CurrentVersion,
        // MajorVersion and MinorVersion.
        RegistrationCase{"Zulu8",
                         L"Azul Systems\\Zulu\\",
                         L"zulu-8",
                         L"",
                         L"InstallationPath",
                         kZulu8Values,
                         {runtimeSetting(L"Minimum Version", L"1.8.0_60")},
                         L"1.8.0.392"},
        RegistrationCase{"Zulu11",
                         L"Azul Systems\\Zulu\\",
                         L"zulu-11",
                         L"",
                         L"InstallationPath",
                         {{L"CurrentVersion", L"11.0.21"}, {L"MajorVersion", DWORD{11}}, {L"MinorVersion", DWORD{0}}},
                         {runtimeSetting(L"Minimum Version", L"11.0.2")},
                         L"11.0.21.0"},
        // Liberica: the same, with PatchVersion.
        RegistrationCase{"LibericaJdk11",
                         L"BellSoft\\Liberica\\",
                         L"jdk-11",
                         L"",
                         L"InstallationPath",
                         {{L"CurrentVersion", L"11.0.16.1"},
                          {L"MajorVersion", DWORD{11}},
                          {L"MinorVersion", DWORD{0}},
                          {L"PatchVersion", DWORD{16}}},
                         {runtimeSetting(L"Minimum Version", L"11.0.2")},
                         L"11.0.16.1"},
        RegistrationCase{"LibericaJre8",
                         L"BellSoft\\Liberica\\",
                         L"jre-8",
                         L"",
                         L"InstallationPath",
                         {{L"CurrentVersion", L"8.0.392"},
                          {L"MajorVersion", DWORD{8}},
                          {L"MinorVersion", DWORD{0}},
                          {L"PatchVersion", DWORD{392}}},
                         {runtimeSetting(L"Minimum Version", L"1.8.0_60")},
                         L"1.8.0.392"},
        // Without CurrentVersion the three numbers are the version.
        RegistrationCase{"LibericaNumbersAlone",
                         L"BellSoft\\Liberica\\",
                         L"jdk-17",
                         L"",
                         L"InstallationPath",
                         {{L"MajorVersion", DWORD{17}}, {L"MinorVersion", DWORD{0}}, {L"PatchVersion", DWORD{9}}},
                         {runtimeSetting(L"Minimum Version", L"17.0.2")},
                         L"17.0.9.0"},
        // Without the values, and with values of another release than the
        // name, the name is the version as before.
        RegistrationCase{"ZuluWithoutValues", L"Azul Systems\\Zulu\\", L"zulu-17", L"", L"InstallationPath", {},
                         {runtimeSetting(L"Minimum Version", L"17")}, L"17.0.0.0"},
        RegistrationCase{"ZuluWithoutValuesBelowAnUpdate", L"Azul Systems\\Zulu\\", L"zulu-17", L"",
                         L"InstallationPath", {}, {runtimeSetting(L"Minimum Version", L"17.0.2")}, L"17.0.0.0", false},
        RegistrationCase{"ZuluValueOfAnotherRelease",
                         L"Azul Systems\\Zulu\\",
                         L"zulu-17",
                         L"",
                         L"InstallationPath",
                         {{L"CurrentVersion", L"11.0.21"}},
                         {},
                         L"17.0.0.0"},
        // The first Temurin installers, July to September 2021.
        RegistrationCase{"EarlyTemurinJdk", L"Eclipse Foundation\\JDK\\", L"17.0.0.35", L"\\hotspot\\MSI", L"Path", {},
                         {runtimeSetting(L"Minimum Version", L"17")}, L"17.0.0.35"},
        RegistrationCase{"EarlyTemurinJre", L"Eclipse Foundation\\JRE\\", L"11.0.12.7", L"\\hotspot\\MSI", L"Path", {},
                         {runtimeSetting(L"JVM Source", L"only_JRE")}, L"11.0.12.7"},
        // AdoptOpenJDK before March 2019: no hotspot level.
        RegistrationCase{"EarlyAdoptOpenJdk", L"AdoptOpenJDK\\JDK\\", L"11.0.2.9", L"\\MSI", L"Path", {},
                         {runtimeSetting(L"Minimum Version", L"11.0.2")}, L"11.0.2.9"}),
    [](const auto& info) { return std::string(info.param.name); });

// A "Preferred versions" entry naming an update picks a Zulu runtime of that
// update over a newer one.
TEST(VendorRegistrationPreference, AnUpdateNamedInPreferredVersionsIsFound) {
    const TestApplication app{L"preferred-update"};
    const TestRuntime zulu{testsupport::JvmVariant::Complete, mainScript()};
    const TestRuntime newer{testsupport::JvmVariant::Complete, mainScript()};
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(registerRuntime(keys, 0, L"Azul Systems\\Zulu\\", L"zulu-8", L"", L"InstallationPath", zulu.home(),
                                kZulu8Values));
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\JavaSoft\\Java Runtime Environment\\1.8.0_401") + kTestNameSuffix, 0,
                         {{L"JavaHome", newer.home()}}));
    app.writeSettings({runtimeSetting(L"Preferred versions", L"1.8.0_392"),
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"}});
    const Launched launched = launchRecorded(app.executable, app.folder.path());
    EXPECT_EQ(launched.outcome.exitCode, 0u);
    EXPECT_TRUE(zulu.record().mainArguments()) << e2e::printed(launched.lines);
    EXPECT_FALSE(newer.record().has("load"));
    EXPECT_EQ(e2e::onlyLineAbout(launched.lines, "preferred versions")["rank"], L"2") << "chosen below 1.8.0_401";
}

// Azul's 32-bit installer writes "Zulu 32-bit" in the 32-bit view: the
// 64-bit launcher's 32-bit pass finds it there and hands the launch to
// launcher32.exe, which finds it in its own view and runs it.
TEST(ZuluThirtyTwoBit, IsFoundByBothLaunchers) {
    const TestApplication app{L"zulu32"};
    const TestRuntime runtime32{testsupport::JvmVariant::Complete, mainScript(),
                                kSixtyFourBitBuild ? testsupport::RuntimeBuild::ThirtyTwoBit
                                                   : testsupport::RuntimeBuild::ThisBuild};
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(registerRuntime(keys, KEY_WOW64_32KEY, L"Azul Systems\\Zulu 32-bit\\", L"zulu-8", L"",
                                L"InstallationPath", runtime32.home() + L"\\",
                                kZulu8Values));
    std::vector<SettingsEntry> settings = {runtimeSetting(L"Minimum Version", L"1.8.0_60"),
                                           {L"Class Path", L"Class Path", L"C:\\app\\app.jar"}};
    if (kSixtyFourBitBuild) {
        testsupport::copyFile(testsupport::thirtyTwoBitBuildFolder() + L"\\launcher32.exe", app.folder / L"app32.exe");
        settings.push_back({L"Application", L"Pair Product", app.folder / L"app32.exe"});
        settings.push_back({L"Application", L"Pair Return Code", L"Yes"});
        // launcher32.exe reads its own settings file, named after it.
        app.writeSettings(settings);
        testsupport::copyFile(app.settingsFile, app.folder / L"app32.ini");
    } else {
        app.writeSettings(settings);
    }

    const Launched launched = launchRecorded(app.executable, app.folder.path());
    EXPECT_EQ(launched.outcome.exitCode, 0u);
    EXPECT_EQ(launched.outcome.missingRuntimeDialogs, 0);
    const auto line = runtimeLine(launched.lines, L"Azul Systems\\Zulu 32-bit\\", L"zulu-8");
    ASSERT_TRUE(line) << e2e::printed(launched.lines);
    EXPECT_EQ((*line)["view"], L"32-bit");
    EXPECT_EQ((*line)["admitted"], L"yes");
    EXPECT_EQ((*line)["version"], L"1.8.0.392");
    if (kSixtyFourBitBuild) {
        EXPECT_EQ(e2e::onlyLineAbout(launched.lines, "paired executable")["started"], L"yes");
    }
    // The 64-bit launcher waited for launcher32.exe, whose main has run.
    EXPECT_TRUE(runtime32.record().mainArguments());
}

} // namespace
