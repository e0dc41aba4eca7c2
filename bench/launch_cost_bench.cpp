// The launcher's own cost per launch: the time from the creation of its
// process to its call of JNI_CreateJavaVM, as the JVM library measures it.
// First against the minimal JVM host, a GUI program that calls
// DefWindowProcW, loads the same jvm.dll by its full path and calls
// JNI_CreateJavaVM with one class path option, so that the library takes the
// figures of both at the same point: 30 rounds over a bare JVM library and
// over the test runtime, with the benchmark's copy of the launcher that
// notes the process's age at the end of each step, so that the cost of each
// step shows. Then against a baseline GUI program that does only what every
// launch must do before its own work (DefWindowProcW) and measures itself
// the same way.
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
// before a change, say), its plain launches join the rounds against the
// minimal JVM host, and so do those of its step-timed copy when the
// launcher_step_times.exe of its build sits beside it.
//
//   launch_cost_bench.exe [JARS-FOLDER-1000 JARS-FOLDER-20000]
//   launch_cost_bench.exe --jvm-host   only the rounds against the minimal JVM host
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
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using testsupport::TempFolder;
using testsupport::TestRuntime;

namespace {

using bench::median;

constexpr int kWarmUpPairs = 3;
constexpr int kPairs = 21;
constexpr int kHostRounds = 30;
constexpr int kGrowthPairs = 7;

// The process's age at the end of each step, from the launcher's step-timed
// copy.
using StepTimes = std::vector<std::pair<std::string, double>>;

// What one launch measured of itself.
struct Figures {
    double milliseconds = 0;
    unsigned long long privateBytes = 0;
    std::vector<std::wstring> modules;  // full paths
    StepTimes steps;                    // from a step-timed copy only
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
    bool stepTimes = false;  // the launcher is a step-timed copy: its steps are read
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
                return Figures{*age, record.privateBytesAtCreation().value_or(0), record.loadedModulePaths(), {}};
            }};
}

RuntimeFigures figuresOf(const BareRuntime& runtime) {
    return {runtime.home(), [&runtime] { DeleteFileW(runtime.figuresPath().c_str()); },
            [&runtime] { return readFigures(runtime.figuresPath()); }};
}

// The step-timed copy's file: one "milliseconds step" a line.
StepTimes readStepTimes(const std::wstring& path) {
    std::istringstream lines(testsupport::readFile(path));
    StepTimes steps;
    double milliseconds = 0;
    std::string step;
    while (lines >> milliseconds >> step) steps.emplace_back(step, milliseconds);
    return steps;
}

// An application folder with these settings over the runtime.
class LauncherApplication {
public:
    LauncherApplication(RuntimeFigures runtime, const Application& application)
        : runtime_(std::move(runtime)), recorded_(application.recorded), stepTimes_(application.stepTimes) {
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
        if (stepTimes_) options.environment[L"BENCH_STEP_TIMES"] = folder_ / L"steps.txt";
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
        if (stepTimes_) DeleteFileW((folder_ / L"steps.txt").c_str());
        if (testdriver::runToEnd(launchOptions(), 120s) != 0u) return std::nullopt;
        auto figures = runtime_.read();
        if (figures && stepTimes_) {
            figures->steps = readStepTimes(folder_ / L"steps.txt");
            if (figures->steps.empty()) return std::nullopt;
        }
        return figures;
    }

private:
    RuntimeFigures runtime_;
    bool recorded_ = false;
    bool stepTimes_ = false;
    TempFolder folder_{L"bench-app"};
    TempFolder appData_{L"bench-appdata"};
};

// The minimal JVM host over a runtime: its jvm.dll by full path, and
// "app.jar" as the class path, as the launcher's plain application has.
class JvmHost {
public:
    explicit JvmHost(RuntimeFigures runtime) : runtime_(std::move(runtime)) {
        testsupport::writeFile(folder_ / L"app.jar", "");
    }

    std::optional<Figures> launch() const {
        runtime_.forget();
        testdriver::LaunchOptions options;
        options.executable = testsupport::builtFile(L"jvm_host.exe");
        options.arguments = {L"\"" + runtime_.home + L"\\bin\\server\\jvm.dll\"", L"app.jar"};
        options.workingDirectory = folder_.path();
        options.environment[L"QZ_LAUNCHER_LOG"] = std::nullopt;
        if (testdriver::runToEnd(options, 120s) != 0u) return std::nullopt;
        return runtime_.read();
    }

private:
    RuntimeFigures runtime_;
    TempFolder folder_{L"bench-host"};
};

// The ratio first / second of each pair of launches.
std::vector<double> ratios(const std::vector<Figures>& first, const std::vector<Figures>& second) {
    std::vector<double> values;
    for (std::size_t i = 0; i < first.size() && i < second.size(); ++i)
        if (second[i].milliseconds > 0) values.push_back(first[i].milliseconds / second[i].milliseconds);
    return values;
}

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
    }
    runs.ratios = ratios(runs.first, runs.second);
    return runs;
}

// Rounds of launches, each program once a round, in its order in one round
// and in the reverse order in the next, so that what a launch leaves behind
// for the next one falls on every program alike; after warm-up rounds. A
// round in which any launch failed is left out whole. The figures of each
// program, their rounds aligned.
std::vector<std::vector<Figures>> interleaveRounds(const std::vector<LaunchOne>& programs, int warmUps, int rounds) {
    for (int i = 0; i < warmUps; ++i)
        for (const auto& program : programs) (void)program();
    std::vector<std::vector<Figures>> figures(programs.size());
    for (int i = 0; i < rounds; ++i) {
        std::vector<std::optional<Figures>> round(programs.size());
        for (std::size_t step = 0; step < programs.size(); ++step) {
            const std::size_t p = i % 2 ? programs.size() - 1 - step : step;
            round[p] = programs[p]();
            if (!round[p]) break;
        }
        if (!std::all_of(round.begin(), round.end(), [](const auto& one) { return one.has_value(); })) continue;
        for (std::size_t p = 0; p < programs.size(); ++p) figures[p].push_back(std::move(*round[p]));
    }
    return figures;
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
                 const LauncherApplication& plain, int pairs = kGrowthPairs) {
    const auto runs = interleave([&] { return grown.launch(); }, [&] { return plain.launch(); }, 1, pairs);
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

// What each step of the step-timed copy covers, by the name of the stamp at
// its end.
const char* stepDescription(const std::string& step) {
    static const std::pair<const char*, const char*> kSteps[] = {
        {"c-runtime-started", "creation, loader, C runtime to the first constructor"},
        {"static-constructors", "the other static constructors, to wWinMain"},
        {"launch-record", "QZ_LAUNCHER_LOG looked up"},
        {"thread-locale-and-window-manager", "thread locale, DefWindowProcW"},
        {"command-line", "command line split into arguments"},
        {"settings", "settings read: product, layered store, per-user file"},
        {"single-instance-role", "single-instance role"},
        {"runtime-search", "runtime search (\"JRE Path\"), library architecture"},
        {"runtime-environment", "QZ_JVM_PATH, QZ_JVM_HOME, \"Path\""},
        {"splash", "splash settings"},
        {"jvm-library", "jvm.dll loaded, its entry points found"},
        {"vm-options", "VM options assembled (a settings store)"},
        {"startup-cache", "start-up cache considered"},
        {"vm-thread-stack-size", "VM thread's stack size"},
        {"vm-thread-started", "VM thread started"},
        {"vm-creation-arguments", "the VM's arguments made"},
    };
    for (const auto& [name, description] : kSteps)
        if (step == name) return description;
    return "";
}

// The median cost of each step over the launches of a step-timed copy: the
// first step from the process's creation, each other one from the step
// before it. Launches whose steps differ from the first one's are left out.
StepTimes medianStepCosts(const std::vector<Figures>& runs) {
    StepTimes costs;
    if (runs.empty()) return costs;
    const StepTimes& names = runs.front().steps;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<double> values;
        for (const auto& run : runs) {
            if (run.steps.size() != names.size() || run.steps[i].first != names[i].first) continue;
            values.push_back(run.steps[i].second - (i > 0 ? run.steps[i - 1].second : 0.0));
        }
        costs.emplace_back(names[i].first, median(values));
    }
    return costs;
}

// The plain launch against the minimal JVM host over one runtime, in rounds
// of: this launcher, the host, the DefWindowProcW baseline, this launcher's
// step-timed copy, and with another launcher that one and its step-timed
// copy when it has one.
void printAgainstJvmHost(const char* runtimeName, const RuntimeFigures& runtime, const Baseline& baseline,
                         const std::wstring& other) {
    const LauncherApplication plain(runtime, {});
    const JvmHost host(runtime);
    Application timed;
    timed.launcher = testsupport::builtFile(L"launcher_step_times.exe");
    timed.stepTimes = true;
    const LauncherApplication timedPlain(runtime, timed);
    std::vector<LaunchOne> programs = {[&] { return plain.launch(); }, [&] { return host.launch(); },
                                       [&] { return baseline.launch(); }, [&] { return timedPlain.launch(); }};
    std::optional<LauncherApplication> otherPlain, otherTimed;
    if (!other.empty()) {
        Application theirs;
        theirs.launcher = other;
        otherPlain.emplace(runtime, theirs);
        programs.push_back([&] { return otherPlain->launch(); });
        const std::wstring otherSteps = other.substr(0, other.find_last_of(L'\\') + 1) + L"launcher_step_times.exe";
        if (testsupport::fileExists(otherSteps)) {
            theirs.launcher = otherSteps;
            theirs.stepTimes = true;
            otherTimed.emplace(runtime, theirs);
            programs.push_back([&] { return otherTimed->launch(); });
        }
    }
    const auto runs = interleaveRounds(programs, kWarmUpPairs, kHostRounds);
    std::printf("Plain launch (settings file, \"JRE Path\", one jar) against the minimal JVM host\n"
                "(DefWindowProcW, jvm.dll by its full path, JNI_CreateJavaVM with one class path option)\n"
                "over %s, %zu interleaved rounds after %d warm-up rounds\n",
                runtimeName, runs[0].size(), kWarmUpPairs);
    if (runs[0].empty()) return;
    std::printf("  minimal JVM host, creation to JNI_CreateJavaVM:    median %7.1f ms\n", median(milliseconds(runs[1])));
    std::printf("  launcher, creation to JNI_CreateJavaVM:            median %7.1f ms\n", median(milliseconds(runs[0])));
    std::printf("  ratio launcher / host, median of the rounds:       %7.3f\n", median(ratios(runs[0], runs[1])));
    if (otherPlain) {
        std::vector<double> differences;
        for (std::size_t i = 0; i < runs[0].size(); ++i)
            differences.push_back(runs[0][i].milliseconds - runs[4][i].milliseconds);
        std::printf("  the launcher %ls:\n", other.c_str());
        std::printf("    creation to JNI_CreateJavaVM:                    median %7.1f ms\n",
                    median(milliseconds(runs[4])));
        std::printf("    ratio to the host, median of the rounds:         %7.3f\n", median(ratios(runs[4], runs[1])));
        std::printf("    this launcher's difference, median of the rounds: %+6.1f ms\n", median(differences));
    }
    std::printf("  baseline (DefWindowProcW), creation to its entry:  median %7.1f ms\n", median(milliseconds(runs[2])));
    const StepTimes ours = medianStepCosts(runs[3]);
    const StepTimes theirs = otherTimed ? medianStepCosts(runs[5]) : StepTimes{};
    std::printf("  each step of the launch, medians of its step-timed copy's rounds (ms):\n");
    std::printf("    %-56s %8s%s\n", "step", "this", otherTimed ? "     other" : "");
    double total = 0, otherTotal = 0;
    for (const auto& [step, cost] : ours) {
        total += cost;
        std::printf("    %-56s %8.2f", stepDescription(step), cost);
        const auto same = std::find_if(theirs.begin(), theirs.end(), [&](const auto& t) { return t.first == step; });
        if (same != theirs.end()) {
            otherTotal += same->second;
            std::printf("  %8.2f", same->second);
        }
        std::printf("\n");
    }
    std::printf("    %-56s %8.2f", "sum of the medians", total);
    if (otherTimed) std::printf("  %8.2f", otherTotal);
    std::printf("\n\n");
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    const TestRuntime runtime(testsupport::JvmVariant::Complete, script);
    const BareRuntime bare;
    const Baseline baseline;
    const wchar_t* other = _wgetenv(L"BENCH_OTHER_LAUNCHER");
    const std::wstring otherLauncher = other ? other : L"";
    printAgainstJvmHost("a bare JVM library that only takes the figures", figuresOf(bare), baseline, otherLauncher);
    printAgainstJvmHost("the test runtime", figuresOf(runtime), baseline, otherLauncher);
    if (argc == 2 && std::wstring(argv[1]) == L"--jvm-host") return 0;
    const LauncherApplication plain(figuresOf(runtime), {});
    printPlainLaunch("the test runtime", plain, baseline);
    printPlainLaunch("a bare JVM library that only takes the figures", LauncherApplication(figuresOf(bare), {}),
                     baseline);

    std::printf("Growth with the work over the test runtime, medians of %d interleaved pairs (%d for the\n"
                "embedded settings)\n", kGrowthPairs, kPairs);
    const LauncherApplication embedded(figuresOf(runtime), {L"app.jar", L"", true, true});
    printGrowth("the same settings embedded", 0, embedded, plain, kPairs);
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
