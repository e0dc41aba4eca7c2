// The launcher's own cost per launch: the time from the creation of its
// process to its call of JNI_CreateJavaVM, as the test runtime measures it,
// against a baseline GUI program that does only what every launch must do
// before its own work (DefWindowProcW) and measures itself the same way.
// Launcher and baseline run interleaved, A B A B, after warm-up launches, so
// that the machine's drift falls on both alike; the figures are medians, and
// the ratio is the median of the ratios of the pairs. Then the private bytes
// of both at that moment, the modules of a plain launch that the baseline
// does not have, and how the cost grows with the work: jars matched by a
// class path wildcard, "Virtual Machine Parameters" tokens, a splash,
// runtimes in the registry, each interleaved with plain launches and given as
// the median extra time over them; and how soon the splash window shows. The
// plain launch is measured twice: over the test
// runtime, and over a bare JVM library that only takes the figures, which
// leaves out the test runtime's own cost of loading and recording. Asserts
// nothing.
//
// With BENCH_OTHER_LAUNCHER naming another build of the launcher (one made
// before a change, say), the plain launches of both over the bare library
// are interleaved first, QZ_LAUNCHER_LOG unset for both.
//
//   launch_cost_bench.exe [JARS-FOLDER-1000 JARS-FOLDER-20000]
#include "statistics.h"
#include "support/driver/process_driver.h"
#include "support/driver/window_driver.h"
#include "support/embedded_settings_maker.h"
#include "support/images.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::TempFolder;
using testsupport::TestRuntime;

namespace {

using bench::median;

constexpr int kWarmUpPairs = 3;
constexpr int kPairs = 21;
constexpr int kGrowthPairs = 7;

// What one launch measured of itself.
struct Figures {
    double milliseconds = 0;
    unsigned long long privateBytes = 0;
    std::vector<std::wstring> modules;  // full paths
};

// The figures file of the baseline and the bare runtime: age, private
// bytes, then one module a line.
std::optional<Figures> readFigures(const std::wstring& path) {
    if (!testsupport::fileExists(path)) return std::nullopt;
    std::istringstream lines(testsupport::readFile(path));
    Figures figures;
    std::string line;
    if (!std::getline(lines, line)) return std::nullopt;
    figures.milliseconds = std::stod(line);
    if (!std::getline(lines, line)) return std::nullopt;
    figures.privateBytes = std::stoull(line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) figures.modules.push_back(std::wstring(line.begin(), line.end()));
    }
    return figures;
}

class Baseline {
public:
    std::optional<Figures> launch() const {
        DeleteFileW(output_.c_str());
        testdriver::LaunchOptions options;
        options.executable = testsupport::builtFile(L"baseline_process.exe");
        options.arguments = {L"\"" + output_ + L"\""};
        if (testdriver::runToEnd(options, 30s) != 0u) return std::nullopt;
        return readFigures(output_);
    }

private:
    TempFolder folder_{L"bench-baseline"};
    std::wstring output_ = folder_ / L"figures.txt";
};

struct Application {
    std::wstring classPath = L"app.jar";
    std::wstring parameters;
    bool useJrePath = true;
    // The main class and the class path embedded in the executable; the
    // settings file holds the upgrade code and "JRE Path".
    bool embedded = false;
    std::wstring display{};  // lines of [Display] in the settings file
    bool recorded = false;   // QZ_LAUNCHER_LOG names a file in the folder
    std::wstring launcher{}; // another launcher than the one built here
};

// A runtime folder whose JVM library only takes the figures and ends the
// process.
class BareRuntime {
public:
    BareRuntime() {
        testsupport::copyFile(testsupport::builtFile(L"testruntime\\java.dll"), folder_ / L"bin\\java.dll");
        testsupport::copyFile(testsupport::builtFile(L"bare_jvm.dll"), folder_ / L"bin\\server\\jvm.dll");
    }
    [[nodiscard]] const std::wstring& home() const { return folder_.path(); }
    [[nodiscard]] std::wstring figuresPath() const { return folder_ / L"bin\\server\\bench-figures.txt"; }

private:
    TempFolder folder_{L"bench-bare-jre"};
};

// Where a launch's figures come from: the test runtime's record, or the bare
// runtime's file.
struct RuntimeFigures {
    std::wstring home;
    std::function<void()> forget;
    std::function<std::optional<Figures>()> read;
};

RuntimeFigures figuresOf(const TestRuntime& runtime) {
    return {runtime.home(), [&runtime] { DeleteFileW(runtime.recordPath().c_str()); },
            [&runtime]() -> std::optional<Figures> {
                const auto record = runtime.record();
                const auto age = record.processAgeAtCreation();
                if (!age) return std::nullopt;
                return Figures{*age, record.privateBytesAtCreation().value_or(0), record.loadedModulePaths()};
            }};
}

RuntimeFigures figuresOf(const BareRuntime& runtime) {
    return {runtime.home(), [&runtime] { DeleteFileW(runtime.figuresPath().c_str()); },
            [&runtime] { return readFigures(runtime.figuresPath()); }};
}

// An application folder with these settings over the runtime.
class LauncherApplication {
public:
    LauncherApplication(RuntimeFigures runtime, const Application& application)
        : runtime_(std::move(runtime)), recorded_(application.recorded) {
        testsupport::copyFile(application.launcher.empty() ? testsupport::builtLauncher() : application.launcher,
                              folder_ / L"app.exe");
        std::wstring settings = L"Main Class=com.example.App\r\n";
        if (!application.parameters.empty())
            settings += L"Virtual Machine Parameters=" + application.parameters + L"\r\n";
        settings += L"[Class Path]\r\nClass Path=" + application.classPath + L"\r\n";
        const std::wstring jrePath = application.useJrePath ? L"JRE Path=" + runtime_.home + L"\r\n" : L"";
        std::wstring ini = L"[Java Runtime Environment]\r\n" + jrePath + settings;
        if (application.embedded) {
            const std::string upgradeCode = "{2F0D7B91-5C3E-4A86-B1D2-9E7F60A3C845}";
            testsupport::embedSettings(folder_ / L"app.exe", upgradeCode, L"9f8e7d6c5b4a39281706f5e4d3c2b1a0",
                                       L"[Java Runtime Environment]\r\n" + settings);
            ini = L"[Product Information]\r\nUpgrade Code=" + testsupport::wide(upgradeCode) +
                  L"\r\n[Java Runtime Environment]\r\n" + jrePath;
        }
        if (!application.display.empty()) ini += L"[Display]\r\n" + application.display;
        testsupport::writeUtf16File(folder_ / L"app.ini", ini);
        testsupport::writeFile(folder_ / L"app.jar", "");
    }

    [[nodiscard]] testdriver::LaunchOptions launchOptions() const {
        testdriver::LaunchOptions options;
        options.executable = folder_ / L"app.exe";
        options.workingDirectory = folder_.path();
        options.environment[L"APPDATA"] = appData_.path();
        // Unset unless this application's launches are recorded.
        options.environment[L"QZ_LAUNCHER_LOG"] = std::nullopt;
        if (recorded_) options.environment[L"QZ_LAUNCHER_LOG"] = folder_ / L"launch.log";
        return options;
    }

    // Lines of the record, when there is one; it is emptied each time.
    std::size_t takeRecordLines() const {
        const std::string text = testsupport::readFile(folder_ / L"launch.log");
        DeleteFileW((folder_ / L"launch.log").c_str());
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    std::optional<Figures> launch() const {
        runtime_.forget();
        if (testdriver::runToEnd(launchOptions(), 120s) != 0u) return std::nullopt;
        return runtime_.read();
    }

private:
    RuntimeFigures runtime_;
    bool recorded_ = false;
    TempFolder folder_{L"bench-app"};
    TempFolder appData_{L"bench-appdata"};
};

// Interleaved launches of two programs: the figures of each, and the ratio
// first / second of each pair.
struct PairedRuns {
    std::vector<Figures> first, second;
    std::vector<double> ratios;
};

using LaunchOne = std::function<std::optional<Figures>()>;

PairedRuns interleave(const LaunchOne& first, const LaunchOne& second, int warmUps, int pairs) {
    for (int i = 0; i < warmUps; ++i) {
        (void)first();
        (void)second();
    }
    PairedRuns runs;
    for (int i = 0; i < pairs; ++i) {
        const auto a = first();
        const auto b = second();
        if (!a || !b) continue;
        runs.first.push_back(*a);
        runs.second.push_back(*b);
        if (b->milliseconds > 0) runs.ratios.push_back(a->milliseconds / b->milliseconds);
    }
    return runs;
}

std::vector<double> milliseconds(const std::vector<Figures>& runs) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(run.milliseconds);
    return values;
}

double medianPrivateKilobytes(const std::vector<Figures>& runs) {
    std::vector<double> values;
    for (const auto& run : runs) values.push_back(static_cast<double>(run.privateBytes) / 1024.0);
    return median(values);
}

std::wstring parameters(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"-Dbench.value" + std::to_wstring(i) + L"=x ";
    return text;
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
    RegisteredRuntimes(const RegisteredRuntimes&) = delete;
    RegisteredRuntimes& operator=(const RegisteredRuntimes&) = delete;

private:
    static constexpr const wchar_t* kKey = L"Software\\JavaSoft\\JDK";
    HKEY key_ = nullptr;
};

// The extra time of a launch with more work over a plain launch, interleaved.
void printGrowth(const std::string& work, int entries, const LauncherApplication& grown,
                 const LauncherApplication& plain) {
    const auto runs = interleave([&] { return grown.launch(); }, [&] { return plain.launch(); }, 1, kGrowthPairs);
    std::vector<double> extra;
    for (std::size_t i = 0; i < runs.first.size(); ++i)
        extra.push_back(runs.first[i].milliseconds - runs.second[i].milliseconds);
    const double over = median(extra);
    std::printf("%-40s %8.1f ms  %+8.1f ms over a plain launch", work.c_str(), median(milliseconds(runs.first)), over);
    if (entries > 0) std::printf("  %7.2f us per entry", over * 1000.0 / entries);
    std::printf("\n");
}

// Milliseconds from the creation of the launcher's process until its own
// splash window is on the screen, polled from here every millisecond; main
// waits meanwhile, so that the window stays.
std::optional<double> splashShownAfter(TestRuntime& runtime, const LauncherApplication& application) {
    const testsupport::HoldEvent hold;
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    script.mainHold = hold.name();
    runtime.writeScript(script);
    const auto process = testdriver::Process::start(application.launchOptions());
    std::optional<double> shown;
    for (int i = 0; i < 30000 && !shown && process.running(); ++i) {
        for (HWND window : testdriver::windowsOfClass(process.id(), L"SplashScreenWindow")) {
            if (!IsWindowVisible(window)) continue;
            FILETIME created{}, exited{}, kernel{}, user{}, now{};
            GetSystemTimePreciseAsFileTime(&now);
            GetProcessTimes(process.handle(), &created, &exited, &kernel, &user);
            const auto ticks = [](const FILETIME& t) {
                return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
            };
            shown = static_cast<double>(ticks(now) - ticks(created)) / 10000.0;
        }
        if (!shown) Sleep(1);
    }
    hold.release();
    (void)process.wait(30s);
    return shown;
}

// The plain launch against the baseline, interleaved: medians, the ratio of
// the pairs, private bytes; the modules of the launch that the baseline lacks.
void printPlainLaunch(const char* runtimeName, const LauncherApplication& plain, const Baseline& baseline) {
    const auto runs = interleave([&] { return plain.launch(); }, [&] { return baseline.launch(); }, kWarmUpPairs, kPairs);
    std::printf("Plain launch (settings file, \"JRE Path\", one jar) over %s,\n"
                "%zu interleaved pairs after %d warm-up pairs\n",
                runtimeName, runs.ratios.size(), kWarmUpPairs);
    if (runs.ratios.empty()) return;
    std::printf("  baseline (DefWindowProcW), creation to its entry:  median %7.1f ms\n",
                median(milliseconds(runs.second)));
    std::printf("  launcher, creation to JNI_CreateJavaVM:            median %7.1f ms\n",
                median(milliseconds(runs.first)));
    std::printf("  ratio launcher / baseline, median of the pairs:    %7.3f\n", median(runs.ratios));
    std::printf("  private bytes then: launcher %.0f KB, baseline %.0f KB\n", medianPrivateKilobytes(runs.first),
                medianPrivateKilobytes(runs.second));
    std::set<std::wstring> baselineModules;
    for (const auto& path : runs.second.front().modules) baselineModules.insert(testsupport::moduleName(path));
    std::printf("  modules of the launch (* not in the baseline):\n   ");
    for (const auto& path : runs.first.front().modules) {
        const std::wstring name = testsupport::moduleName(path);
        std::printf(" %ls%s", name.c_str(), baselineModules.count(name) ? "" : "*");
    }
    std::printf("\n\n");
}

// The plain launch of another build of the launcher against this one's.
void printOtherLauncher(const std::wstring& other, const BareRuntime& bare) {
    Application otherApplication;
    otherApplication.launcher = other;
    const LauncherApplication theirs(figuresOf(bare), otherApplication);
    const LauncherApplication ours(figuresOf(bare), {});
    const auto runs = interleave([&] { return theirs.launch(); }, [&] { return ours.launch(); }, kWarmUpPairs, kPairs);
    std::printf("Plain launch over the bare JVM library, QZ_LAUNCHER_LOG unset, %zu interleaved pairs\n"
                "of the launcher %ls and the launcher built here\n",
                runs.ratios.size(), other.c_str());
    if (runs.ratios.empty()) return;
    std::vector<double> differences;
    for (std::size_t i = 0; i < runs.first.size(); ++i)
        differences.push_back(runs.second[i].milliseconds - runs.first[i].milliseconds);
    std::printf("  the other launcher:  median %7.1f ms\n", median(milliseconds(runs.first)));
    std::printf("  this launcher:       median %7.1f ms  (%+.1f ms, median of the pairs)\n\n",
                median(milliseconds(runs.second)), median(differences));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    const TestRuntime runtime(testsupport::JvmVariant::Complete, script);
    const BareRuntime bare;
    const Baseline baseline;
    if (const wchar_t* other = _wgetenv(L"BENCH_OTHER_LAUNCHER"); other && *other) printOtherLauncher(other, bare);
    const LauncherApplication plain(figuresOf(runtime), {});
    printPlainLaunch("the test runtime", plain, baseline);
    printPlainLaunch("a bare JVM library that only takes the figures", LauncherApplication(figuresOf(bare), {}),
                     baseline);

    std::printf("Growth with the work over the test runtime, medians of %d interleaved pairs\n", kGrowthPairs);
    const LauncherApplication embedded(figuresOf(runtime), {L"app.jar", L"", true, true});
    printGrowth("the same settings embedded", 0, embedded, plain);
    // Every other launch here has QZ_LAUNCHER_LOG unset; this one names a file.
    const LauncherApplication recorded(figuresOf(runtime), {L"app.jar", L"", true, false, L"", true});
    (void)recorded.launch();
    const std::size_t recordLines = recorded.takeRecordLines();
    printGrowth("launch record written (" + std::to_string(recordLines) + " lines)", static_cast<int>(recordLines),
                recorded, plain);
    if (argc >= 3) {
        for (int i = 1; i <= 2; ++i) {
            const std::wstring jars = argv[i];
            const std::wstring count = jars.substr(jars.find_last_of(L'\\') + 1);
            const LauncherApplication grown(figuresOf(runtime), {jars + L"\\*.jar", L"", true});
            printGrowth("class path wildcard, " + testsupport::utf8(count) + " jars", std::stoi(count), grown, plain);
        }
    }
    for (const int count : {1000, 5000, 20000}) {
        const LauncherApplication grown(figuresOf(runtime), {L"app.jar", parameters(count), true});
        printGrowth("Virtual Machine Parameters, " + std::to_string(count) + " tokens", count, grown, plain);
    }
    // The splash: the launcher's own window (its thread decodes the image
    // while the main thread goes on), and the runtime's library.
    const TempFolder images{L"bench-splash"};
    testsupport::writePng(images / L"splash.png", testsupport::patternPicture(601, 401));
    const std::wstring image = L"Splash Screen=" + images / L"splash.png" + L"\r\n";
    TestRuntime splashRuntime(testsupport::JvmVariant::Complete, script);
    splashRuntime.addNativeSplash();
    const LauncherApplication splashPlain(figuresOf(splashRuntime), {});
    const LauncherApplication ownSplash(figuresOf(splashRuntime), {L"app.jar", L"", true, false, image});
    const LauncherApplication nativeSplash(figuresOf(splashRuntime),
                                           {L"app.jar", L"", true, false, image + L"Preffer Native Splash Screen=Yes\r\n"});
    printGrowth("splash, the launcher's own window", 0, ownSplash, splashPlain);
    printGrowth("splash, the runtime's splashscreen.dll", 0, nativeSplash, splashPlain);
    std::vector<double> shown;
    for (int i = 0; i < kGrowthPairs; ++i)
        if (const auto after = splashShownAfter(splashRuntime, ownSplash)) shown.push_back(*after);
    std::printf("%-40s %8.1f ms  from the process's creation (median of %zu)\n", "own splash window on the screen",
                median(shown), shown.size());
    const LauncherApplication searching(figuresOf(runtime), {L"app.jar", L"", false});
    for (const int count : {1, 100, 1000}) {
        RegisteredRuntimes registered(runtime.home(), count);
        printGrowth("registry search, " + std::to_string(count) + " runtimes", count, searching, plain);
    }
    return 0;
}
