// An OpenJ9 or J9 runtime is told by its home, wherever the launcher found
// it: its release file's JVM_VARIANT, an IMPLEMENTOR that is IBM, or the
// bin\j9vm folder that only such runtimes have. Its VM thread then stays
// after main, for the VM to end the process; any other runtime's thread
// detaches and the process ends when main has returned. Where the home tells
// nothing, the registry key it was found under decides, as before.
#include "e2e/launch_record_lines.h"
#include "fixtures/discovery_fixtures.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

using fixtures::kTestNameSuffix;
using fixtures::SettingsEntry;
using fixtures::TestApplication;
using testsupport::TempFolder;
using testsupport::TestRuntime;

enum class Found { JavaSoftKey, SemeruKey, IbmKey, JrePath, BesideTheExecutable };

struct HomeCase {
    const char* name;
    Found found;
    const char* release;  // the release file's text; nullptr: none
    bool j9vmFolder;
    bool ibm;  // the VM thread stays after main
    std::vector<SettingsEntry> settings;
};

void PrintTo(const HomeCase& c, std::ostream* out) { *out << c.name; }

// The release files of real runtimes, cut to the lines that matter here.
constexpr char kSemeruRelease[] = "IMPLEMENTOR=\"IBM Corporation\"\nJAVA_VERSION=\"17.0.8.1\"\n"
                                  "JVM_VARIANT=\"Openj9\"\nJVM_VERSION=\"openj9-0.40.0\"\n";
constexpr char kAdoptOpenJ9Release[] = "IMPLEMENTOR=\"AdoptOpenJDK\"\r\nJAVA_VERSION=\"11.0.11\"\r\n"
                                       "JVM_VARIANT=\"Openj9\"\r\n";
constexpr char kIbmRelease[] = "JAVA_VERSION=\"1.8.0\"\nIMPLEMENTOR=\"International Business Machines Corporation\"\n";
constexpr char kTemurinRelease[] = "IMPLEMENTOR=\"Eclipse Adoptium\"\nJAVA_VERSION=\"17.0.9\"\n"
                                   "JVM_VARIANT=\"Hotspot\"\nIMAGE_TYPE=\"JDK\"\n";
constexpr char kDebianRelease[] = "IMPLEMENTOR=\"Debian\"\nJAVA_VERSION=\"17.0.15\"\n";

class RuntimeHome : public testing::TestWithParam<HomeCase> {};

TEST_P(RuntimeHome, TellsWhetherTheVmThreadStaysAfterMain) {
    const HomeCase& c = GetParam();
    const TestApplication app{L"openj9"};
    // Beside the executable the runtime is the application's folder itself.
    const bool beside = c.found == Found::BesideTheExecutable;
    const TestRuntime runtime{testsupport::JvmVariant::Complete, [] {
                                  testjvm::Script script;
                                  script.mainClass = L"com/example/Main";
                                  return script;
                              }()};
    const std::wstring home = beside ? app.folder.path() : runtime.home();
    if (beside)
        for (const wchar_t* file : {L"java.dll", L"server\\jvm.dll", L"server\\testjvm-script.ini"})
            testsupport::copyFile(runtime.binFolder() + L"\\" + file, home + L"\\bin\\" + file);
    if (c.release) testsupport::writeFile(home + L"\\release", c.release);
    if (c.j9vmFolder) testsupport::makeFolders(home + L"\\bin\\j9vm");

    fixtures::RegistryKeys keys;
    switch (c.found) {
    case Found::JavaSoftKey:
        ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\JavaSoft\\JDK\\17.0.8") + kTestNameSuffix, 0,
                             {{L"JavaHome", home}}));
        break;
    case Found::SemeruKey: {
        const std::wstring key = std::wstring(L"Software\\Semeru\\JDK\\17.0.8.1") + kTestNameSuffix;
        ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, key, 0));
        ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, key + L"\\openj9\\MSI", 0, {{L"Path", home + L"\\"}}));
        break;
    }
    case Found::IbmKey:
        ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                             std::wstring(L"Software\\IBM\\Java2 Runtime Environment\\1.8.0") + kTestNameSuffix, 0,
                             {{L"JavaHome", home}}));
        break;
    case Found::JrePath:
    case Found::BesideTheExecutable: break;
    }
    std::vector<SettingsEntry> settings = c.settings;
    if (c.found == Found::JrePath) settings.push_back({L"Java Runtime Environment", L"JRE Path", home});
    settings.push_back({L"Class Path", L"Class Path", L"C:\\app\\app.jar"});
    app.writeSettings(settings);

    const TempFolder records{L"records"};
    const std::wstring recordPath = records / L"launch.log";
    testdriver::LaunchOptions options;
    options.executable = app.executable;
    options.workingDirectory = app.folder.path();
    options.environment[e2e::kLaunchRecordVariable] = recordPath;
    const testdriver::Process process = testdriver::Process::start(options);
    // Until the process ends, or its VM thread says that it waits for the VM.
    const auto waiting = [&] {
        const auto text = testsupport::fileExists(recordPath) ? testsupport::readFile(recordPath) : std::string();
        return text.find(" vm thread: waits-for=the-end-of-the-process") != std::string::npos;
    };
    std::optional<std::uint32_t> exitCode;
    for (int i = 0; i < 1200 && !exitCode && !waiting(); ++i) exitCode = process.wait(25ms);
    const bool stays = !exitCode && waiting();
    if (!exitCode) process.terminate();
    (void)process.wait(10s);

    const auto lines = e2e::parseLaunchRecord(testsupport::readFile(recordPath));
    EXPECT_EQ(e2e::onlyLineAbout(lines, "runtime chosen")["ibm"], c.ibm ? L"yes" : L"no") << e2e::printed(lines);
    const auto record = beside ? testsupport::parseRuntimeRecord(
                                     testsupport::readFile(home + L"\\bin\\server\\testjvm-record.txt"))
                               : runtime.record();
    EXPECT_TRUE(record.mainArguments()) << "main ran";
    EXPECT_EQ(stays, c.ibm);
    EXPECT_EQ(record.has("DetachCurrentThread"), !c.ibm);
    if (!c.ibm) {
        EXPECT_EQ(exitCode, 0u);
    }
}

SettingsEntry provider(const wchar_t* value) { return {L"Java Runtime Environment", L"VM Provider", value}; }

INSTANTIATE_TEST_SUITE_P(
    Homes, RuntimeHome,
    testing::Values(
        // OpenJ9 runtimes found where nothing else would tell.
        HomeCase{"SemeruReleaseUnderAJavaSoftKey", Found::JavaSoftKey, kSemeruRelease, false, true, {}},
        HomeCase{"AdoptOpenJ9ReleaseAsJrePath", Found::JrePath, kAdoptOpenJ9Release, false, true, {}},
        HomeCase{"IbmImplementorAsJrePath", Found::JrePath, kIbmRelease, false, true, {provider(L"any")}},
        HomeCase{"J9FolderBesideTheExecutable", Found::BesideTheExecutable, nullptr, true, true, {}},
        // A home that says HotSpot is not an IBM one, whatever the key or
        // the settings say.
        HomeCase{"TemurinReleaseUnderAnOpenJ9Key", Found::SemeruKey, kTemurinRelease, false, false, {provider(L"ibm")}},
        HomeCase{"HotspotReleaseOverAJ9FolderWithOnlyIbmAdmitted", Found::JrePath, kTemurinRelease, true, false,
                 {provider(L"ibm")}},
        // A home that tells nothing leaves the rule of the key or the settings.
        HomeCase{"SilentHomeUnderTheIbmKey", Found::IbmKey, kDebianRelease, false, true, {provider(L"ibm")}},
        HomeCase{"SilentHomeUnderAJavaSoftKey", Found::JavaSoftKey, kDebianRelease, false, false, {}},
        HomeCase{"SilentHomeWithOnlyIbmAdmitted", Found::JrePath, nullptr, false, true, {provider(L"ibm")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
