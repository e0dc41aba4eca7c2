// What a later launch of a single-instance application costs: the time from
// the creation of a second instance's process to its end with the answer of
// a first instance's int secondaryMain, as its parent sees it, against the
// baseline program's whole life measured the same way (creation to exit),
// interleaved A B A B after warm-up launches; medians, and the median of the
// pairs' ratios. Then 20 second instances let go at the same moment, from
// their release to the last one's end, for several rounds. Asserts nothing.
#include "statistics.h"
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

namespace {

using bench::median;
using bench::millisecondsSince;

constexpr int kWarmUpPairs = 3;
constexpr int kPairs = 21;
constexpr int kRounds = 7;
constexpr int kTogether = 20;
// A later launch waits for its answer and for the first instance's end in
// one wait, so that it costs little more than an empty program's whole life.
constexpr double kRatioGoal = 1.3;

// The whole life of a process, as its parent sees it; negative when it
// failed or gave an unexpected code.
double lifetime(const testdriver::LaunchOptions& options, std::uint32_t expectedCode) {
    const auto start = std::chrono::steady_clock::now();
    const auto code = testdriver::runToEnd(options, 60s);
    const double elapsed = millisecondsSince(start);
    return code == expectedCode ? elapsed : -1;
}

} // namespace

int wmain() {
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    script.threadMilliseconds = 600000;  // the first instance runs until it is ended
    script.secondary = testjvm::SecondaryForm::Int;
    script.secondaryResult = 7;
    const testsupport::TestRuntime runtime(testsupport::JvmVariant::Complete, script);

    const TempFolder folder{L"bench-single"};
    const TempFolder appData{L"bench-single-appdata"};
    testsupport::copyFile(testsupport::builtLauncher(), folder / L"app.exe");
    testsupport::writeUtf16File(folder / L"app.ini",
                                L"[Java Runtime Environment]\r\nJRE Path=" + runtime.home() +
                                    L"\r\nMain Class=com.example.App\r\n[Class Path]\r\nClass Path=app.jar\r\n"
                                    L"[Application]\r\nSingle Instance=yes\r\n");
    testsupport::writeFile(folder / L"app.jar", "");
    testdriver::LaunchOptions launch;
    launch.executable = folder / L"app.exe";
    launch.arguments = {L"document.txt"};
    launch.environment[L"APPDATA"] = appData.path();

    const testdriver::Process first = testdriver::Process::start(launch);
    for (int i = 0; i < 3000 && !runtime.record().has("main"); ++i) Sleep(10);
    if (!runtime.record().has("main")) {
        std::printf("the first instance did not start (%s); its record:\n", first.running() ? "running" : "ended");
        for (const auto& name : runtime.record().names()) std::printf("  %s\n", name.c_str());
        return 1;
    }

    const TempFolder baselineFolder{L"bench-single-baseline"};
    testdriver::LaunchOptions baseline;
    baseline.executable = testsupport::builtFile(L"baseline_process.exe");
    baseline.arguments = {L"\"" + (baselineFolder / L"figures.txt") + L"\""};

    for (int i = 0; i < kWarmUpPairs; ++i) {
        (void)lifetime(launch, 7);
        (void)lifetime(baseline, 0);
    }
    std::vector<double> second, base, ratios;
    for (int i = 0; i < kPairs; ++i) {
        const double a = lifetime(launch, 7);
        const double b = lifetime(baseline, 0);
        if (a < 0 || b <= 0) continue;
        second.push_back(a);
        base.push_back(b);
        ratios.push_back(a / b);
    }
    if (second.empty()) {
        std::printf("no second instance measured\n");
        return 1;
    }
    std::printf("A later launch, %zu interleaved pairs after %d warm-up pairs\n", second.size(), kWarmUpPairs);
    std::printf("  baseline (DefWindowProcW), creation to exit:        median %7.1f ms\n", median(base));
    std::printf("  second instance, creation to exit with the answer:  median %7.1f ms\n", median(second));
    std::printf("  ratio second instance / baseline, median of pairs:  %7.3f (goal: at most %.1f)\n", median(ratios),
                kRatioGoal);

    std::vector<double> rounds;
    int answered = 0;
    for (int round = 0; round < kRounds; ++round) {
        testdriver::LaunchOptions held = launch;
        held.suspended = true;
        std::vector<testdriver::Process> launches;
        for (int i = 0; i < kTogether; ++i) launches.push_back(testdriver::Process::start(held));
        const auto start = std::chrono::steady_clock::now();
        for (const auto& process : launches) process.resume();
        for (const auto& process : launches)
            if (process.wait(60s) == 7u) ++answered;
        rounds.push_back(millisecondsSince(start));
    }
    std::printf("%d second instances let go together, %d rounds (%d of %d answered)\n", kTogether, kRounds, answered,
                kTogether * kRounds);
    std::printf("  release to the last one's end:                      median %7.1f ms (%.1f ms a launch)\n",
                median(rounds), median(rounds) / kTogether);
    return 0;
}
