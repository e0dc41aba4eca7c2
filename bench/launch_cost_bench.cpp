// The launcher's own cost per launch: the time from the creation of its
// process to its call of JNI_CreateJavaVM, as the test runtime measures it,
// against a minimal Windows executable started the same way; and how that
// cost grows with the work: jars matched by a class path wildcard, runtimes
// in the registry, the size of a settings value. Prints medians of several
// launches and ratios taken in the same run; asserts nothing.
//
//   launch_cost_bench.exe [JARS-FOLDER-1000 JARS-FOLDER-20000]
#include "support/driver/process_driver.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::TempFolder;
using testsupport::TestRuntime;

namespace {

constexpr int kLaunches = 9;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from process creation to the minimal executable's entry.
double minimalProcessAge(const TempFolder& folder) {
    std::vector<double> ages;
    const std::wstring output = folder / L"age.txt";
    for (int i = 0; i < kLaunches; ++i) {
        testdriver::LaunchOptions options;
        options.executable = testsupport::builtFile(L"minimal_process.exe");
        options.arguments = {L"\"" + output + L"\""};
        if (testdriver::runToEnd(options, 30s) != 0u) continue;
        ages.push_back(std::stod(testsupport::readFile(output)));
    }
    return median(ages);
}

struct Application {
    std::wstring classPath = L"app.jar";
    std::wstring parameters;
    bool useJrePath = true;
};

// Milliseconds from the launcher's process creation to JNI_CreateJavaVM, for
// an application folder with these settings over this runtime.
double launcherAge(const TestRuntime& runtime, const Application& application) {
    TempFolder folder{L"bench-app"};
    TempFolder appData{L"bench-appdata"};
    testsupport::copyFile(testsupport::builtLauncher(), folder / L"app.exe");
    std::wstring ini = L"[Java Runtime Environment]\r\nMain Class=com.example.App\r\n";
    if (application.useJrePath) ini += L"JRE Path=" + runtime.home() + L"\r\n";
    ini += L"Virtual Machine Parameters=" + application.parameters + L"\r\n";
    ini += L"[Class Path]\r\nClass Path=" + application.classPath + L"\r\n";
    testsupport::writeUtf16File(folder / L"app.ini", ini);
    testsupport::writeFile(folder / L"app.jar", "");

    std::vector<double> ages;
    for (int i = 0; i < kLaunches; ++i) {
        DeleteFileW(runtime.recordPath().c_str());
        testdriver::LaunchOptions options;
        options.executable = folder / L"app.exe";
        options.workingDirectory = folder.path();
        options.environment[L"APPDATA"] = appData.path();
        if (testdriver::runToEnd(options, 120s) != 0u) continue;
        if (const auto age = runtime.record().processAgeAtCreation()) ages.push_back(*age);
    }
    return median(ages);
}

// Runtimes registered under HKLM\Software\JavaSoft\JDK, all at one home.
class RegisteredRuntimes {
public:
    RegisteredRuntimes(const std::wstring& home, int count) {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::wstring version = L"11.0." + std::to_wstring(i);
            HKEY runtime = nullptr;
            RegCreateKeyExW(key_, version.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &runtime, nullptr);
            RegSetValueExW(runtime, L"JavaHome", 0, REG_SZ, reinterpret_cast<const BYTE*>(home.c_str()),
                           static_cast<DWORD>((home.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(runtime);
        }
    }
    ~RegisteredRuntimes() {
        RegCloseKey(key_);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\JavaSoft\\JDK";
    HKEY key_ = nullptr;
};

std::wstring parameters(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"-Dbench.value" + std::to_wstring(i) + L"=x ";
    return text;
}

void print(const char* work, double milliseconds, double baseline) {
    std::printf("%-44s %9.1f ms   x%.1f of the minimal executable\n", work, milliseconds,
                baseline > 0 ? milliseconds / baseline : 0.0);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    TempFolder folder{L"bench"};
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    TestRuntime runtime(testsupport::JvmVariant::Complete, script);

    std::printf("Median of %d launches, milliseconds from process creation\n", kLaunches);
    const double baseline = minimalProcessAge(folder);
    std::printf("%-44s %9.1f ms\n", "minimal executable, to its entry", baseline);
    print("launcher, to JNI_CreateJavaVM", launcherAge(runtime, {}), baseline);

    if (argc >= 3) {
        for (int i = 1; i <= 2; ++i) {
            const std::wstring jars = argv[i];
            const std::string label = "class path wildcard, " + testsupport::utf8(jars.substr(jars.find_last_of(L'\\') + 1)) + " jars";
            print(label.c_str(), launcherAge(runtime, {jars + L"\\*.jar", L"", true}), baseline);
        }
    }
    for (const int count : {1000, 5000}) {
        const std::string label = "Virtual Machine Parameters, " + std::to_string(count) + " tokens";
        print(label.c_str(), launcherAge(runtime, {L"app.jar", parameters(count), true}), baseline);
    }
    for (const int count : {1, 100, 1000}) {
        RegisteredRuntimes registered(runtime.home(), count);
        const std::string label = "registry search, " + std::to_string(count) + " runtimes";
        print(label.c_str(), launcherAge(runtime, {L"app.jar", L"", false}), baseline);
    }
    return 0;
}
