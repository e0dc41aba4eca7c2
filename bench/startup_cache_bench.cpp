// "Startup Cache" on real HotSpot: for each JDK under /usr/lib/jvm and three
// applications (hello world, a Swing window with a 1,000-row table under
// Xvfb, one that loads about 2,400 classes), the time from the start of the
// process to the end of main with the setting against without it, after one
// training launch. Every launch goes through the launcher's own settings,
// option list and VM creation (jvm_scenario --settings).
//
//   startup_cache_bench [ROUNDS [TRAININGS]]
//
// ROUNDS (21) interleaved rounds: each runs every runtime's every application
// once without and once with the cache (hello world five times), the order of
// the two swapped from one pair to the next. Before them TRAININGS (5) first
// launches, each into an empty cache folder and paired with a launch without
// the setting, give the first launch's cost: the time to the end of main and the extra time at
// exit, when the VM writes the archive, and what the launcher's check of the
// archive costs each later launch. Last, one launch of each with
// -Xlog:class+load tells how many classes came from an archive.
//
// The applications print System.nanoTime() at the end of main: on Linux the
// same monotonic clock as this program's steady clock. BENCH_VM_PARAMETERS
// is added to "Virtual Machine Parameters" of every launch, to try options.
// Prints figures and asserts nothing.
#include "platform/host_text.h"
#include "scenario_runner.h"
#include "statistics.h"
#include "vmoptions/startup_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace jvmtest;
namespace fs = std::filesystem;

struct Application {
    const char* title;
    const char* jar;  // in CACHE_BENCH_JARS
    const char* mainClass;
    // Pairs of launches in each round: a hello world's few milliseconds of
    // difference need more of them to stand out of the machine's noise.
    int pairsPerRound;
    bool needsDisplay;
};

constexpr Application kApplications[] = {
    {"hello world", "Hello.jar", "benchapp.Hello", 5, false},
    {"Swing: JFrame, 1,000-row JTable", "SwingTable.jar", "benchapp.SwingTable", 1, true},
    {"about 2,400 classes", "ClassHeavy.jar", "benchapp.ClassHeavy", 1, false},
};

// A launch that did not reach the end of main; what it printed is on
// standard error already. Thrown so that the display and the temporary
// folders go with their owners.
struct LaunchFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string extraParameters() {
    const char* parameters = std::getenv("BENCH_VM_PARAMETERS");
    return parameters ? parameters : "";
}

// One launch: milliseconds from the start of the process to the end of main,
// and from there to the end of the process.
struct Timing {
    double toMainEnd = 0;
    double atExit = 0;
};

// An application as a vendor ships it, in a folder of its own with its jar
// and app.ini, and the per-user LOCALAPPDATA its launches share.
class Installation {
public:
    Installation(const Application& application, bool startupCache, const std::string& parameters)
        : application_(application) {
        fs::copy_file(fs::path(CACHE_BENCH_JARS) / application.jar, folder_ / "app.jar");
        writeFile(folder_ / "app.ini", "[Product Information]\nProduct Name=Cache Bench\nProduct Code=CB-1\n"
                                       "[Java Runtime Environment]\nMain Class=" +
                                           std::string(application.mainClass) +
                                           "\nStartup Cache=" + (startupCache ? "Yes" : "No") +
                                           "\nVirtual Machine Parameters=" + parameters +
                                           "\n[Class Path]\nClass Path=app.jar\n");
    }

    // Ends the program when the launch fails: its figures would mean nothing.
    Timing launch(const Jdk& jdk, const std::string& display) const {
        std::map<std::string, std::string> environment{{"LOCALAPPDATA", local_.path().string()}};
        if (!display.empty()) environment["DISPLAY"] = display;
        const ScenarioResult result =
            runScenario({"--jvm", jdk.libjvm, "--settings", folder_ / "app.ini"}, environment);
        const std::string marker = "[bench] main ended ";
        const auto at = result.output.find(marker);
        if (result.timedOut || result.exitCode != 0 || at == std::string::npos) {
            std::fprintf(stderr, "%s on %s failed (exit code %d%s):\n%s%s\n", application_.title, jdk.name.c_str(),
                         result.exitCode, result.timedOut ? ", timed out" : "", result.output.c_str(),
                         result.error.c_str());
            throw LaunchFailed(application_.title);
        }
        const std::chrono::steady_clock::time_point mainEnd{
            std::chrono::nanoseconds(std::strtoll(result.output.c_str() + at + marker.size(), nullptr, 10))};
        using Milliseconds = std::chrono::duration<double, std::milli>;
        return {Milliseconds(mainEnd - result.started).count(), Milliseconds(result.ended - mainEnd).count()};
    }

    void forgetCache() const { fs::remove_all(local_.path() / "Cache Bench"); }

    // The archive the launches made (.jsa or .aot), if one is there.
    [[nodiscard]] std::optional<fs::path> archive() const {
        const fs::path cache = local_.path() / "Cache Bench" / "CB-1" / "cache";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cache, error)) {
            const auto extension = entry.path().extension();
            if (extension == ".jsa" || extension == ".aot") return entry.path();
        }
        return std::nullopt;
    }

private:
    const Application& application_;
    TemporaryFolder folder_;
    TemporaryFolder local_;
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    double five = 0;
    double fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f, %.1f, %.1f", one, five, fifteen);
    return text;
}

// One figure of each launch.
std::vector<double> figures(const std::vector<Timing>& timings, double Timing::*figure) {
    std::vector<double> values;
    for (const Timing& timing : timings) values.push_back(timing.*figure);
    return values;
}

double median(const std::vector<Timing>& timings, double Timing::*figure) {
    return bench::median(figures(timings, figure));
}

// The median of the ratios of the pairs, with / without, pair by pair.
double medianPairRatio(const std::vector<Timing>& with, const std::vector<Timing>& without) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < with.size() && i < without.size(); ++i)
        ratios.push_back(with[i].toMainEnd / without[i].toMainEnd);
    return bench::median(ratios);
}

// Of the classes the launch loaded, how many came from an archive (the
// runtime's own or the application's): -Xlog:class+load says "source:
// shared objects file" for those.
struct ClassCount {
    int loaded = 0;
    int fromArchive = 0;
};

ClassCount countClasses(const std::string& logFile) {
    ClassCount count;
    std::istringstream log(readFile(logFile));
    for (std::string line; std::getline(log, line);) {
        if (line.find(" source: ") == std::string::npos) continue;
        ++count.loaded;
        if (line.find("source: shared objects file") != std::string::npos) ++count.fromArchive;
    }
    return count;
}

// What the launcher's check of an archive before offering it costs: its
// check file read, its size and its checksum compared, as a launch does
// (median of 9, the files cached); nullopt when the archive fails the check.
std::optional<double> checkMilliseconds(const fs::path& archive) {
    std::vector<double> times;
    const std::wstring path = platform::host::fromUtf8(archive.string());
    for (int i = 0; i < 9; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (const char* failed = failedArchiveCheck(path, path + L".check")) {
            std::fprintf(stderr, "%s fails the launcher's check: %s\n", archive.c_str(), failed);
            return std::nullopt;
        }
        times.push_back(bench::millisecondsSince(start));
    }
    return bench::median(times);
}

// One application on one runtime: installed once without the setting and once
// with it, and the figures of their launches.
struct Comparison {
    const Jdk* jdk;
    const Application* application;
    Installation without;
    Installation with;
    std::vector<Timing> trainingWithout;
    std::vector<Timing> training;
    std::uintmax_t archiveBytes = 0;
    double checkTime = 0;
    fs::file_time_type archiveWritten;
    std::vector<Timing> roundsWithout;
    std::vector<Timing> roundsWith;

    Comparison(const Jdk& runtime, const Application& app, const std::string& parameters)
        : jdk(&runtime), application(&app), without(app, false, parameters), with(app, true, parameters) {}
};

} // namespace

int runBenchmark(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    const int trainings = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::vector<Jdk> jdks = installedJdks();
    if (jdks.empty() || rounds < 1 || trainings < 1) {
        std::fprintf(stderr, "usage: startup_cache_bench [ROUNDS [TRAININGS]], with JDKs under /usr/lib/jvm\n");
        return 2;
    }
    const VirtualDisplay display;
    if (display.name().empty()) std::fprintf(stderr, "Xvfb did not start: the Swing application is left out\n");
    const std::string parameters = extraParameters();

    std::printf("Startup Cache on real HotSpot: %d trainings, then %d interleaved rounds%s%s\n", trainings, rounds,
                parameters.empty() ? "" : "; every launch with ", parameters.c_str());
    std::printf("load average at the start: %s\n", loadAverage().c_str());
    std::fflush(stdout);

    // A deque: its elements never move, and their temporary folders cannot.
    std::deque<Comparison> comparisons;
    for (const Jdk& jdk : jdks)
        for (const Application& application : kApplications)
            if (!application.needsDisplay || !display.name().empty())
                comparisons.emplace_back(jdk, application, parameters);

    // The first launch's cost: each training into an empty cache folder; the
    // last one's archive serves the rounds.
    for (int training = 0; training < trainings; ++training)
        for (auto& comparison : comparisons) {
            comparison.trainingWithout.push_back(comparison.without.launch(*comparison.jdk, display.name()));
            comparison.with.forgetCache();
            comparison.training.push_back(comparison.with.launch(*comparison.jdk, display.name()));
        }
    for (auto& comparison : comparisons) {
        const auto archive = comparison.with.archive();
        if (!archive) {
            std::fprintf(stderr, "%s on %s: the training launch made no archive\n", comparison.application->title,
                         comparison.jdk->name.c_str());
            return 1;
        }
        comparison.archiveBytes = fs::file_size(*archive);
        const auto checkTime = checkMilliseconds(*archive);
        if (!checkTime) return 1;
        comparison.checkTime = *checkTime;
        comparison.archiveWritten = fs::last_write_time(*archive);
    }

    for (int round = 0; round < rounds; ++round)
        for (auto& comparison : comparisons)
            for (int repeat = 0; repeat < comparison.application->pairsPerRound; ++repeat) {
                const auto without = [&] {
                    comparison.roundsWithout.push_back(comparison.without.launch(*comparison.jdk, display.name()));
                };
                const auto with = [&] {
                    comparison.roundsWith.push_back(comparison.with.launch(*comparison.jdk, display.name()));
                };
                if ((round + repeat) % 2 == 0) {
                    without();
                    with();
                } else {
                    with();
                    without();
                }
            }
    std::printf("load average after the rounds: %s\n\n", loadAverage().c_str());

    std::printf("process start to the end of main, medians (ms)\n");
    std::printf("| runtime | application | without | with | ratio of medians | median of pair ratios "
                "| at exit, without / with |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const auto& comparison : comparisons) {
        const double without = median(comparison.roundsWithout, &Timing::toMainEnd);
        const double with = median(comparison.roundsWith, &Timing::toMainEnd);
        std::printf("| %s | %s | %.1f | %.1f | %.3f | %.3f | %.1f / %.1f |\n", comparison.jdk->name.c_str(),
                    comparison.application->title, without, with, with / without,
                    medianPairRatio(comparison.roundsWith, comparison.roundsWithout),
                    median(comparison.roundsWithout, &Timing::atExit), median(comparison.roundsWith, &Timing::atExit));
        // A launch of the rounds that wrote the archive anew did not map it.
        const auto archive = comparison.with.archive();
        if (!archive || fs::last_write_time(*archive) != comparison.archiveWritten)
            std::printf("  (the archive was made anew during the rounds: some launches did not map it)\n");
    }

    std::printf("\nthe first launch with the setting (training), medians of %d, against launches without it (ms)\n",
                trainings);
    std::printf("| runtime | application | to the end of main | extra | at exit | extra at exit | archive "
                "| its check |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const auto& comparison : comparisons) {
        const double main = median(comparison.training, &Timing::toMainEnd);
        const double exit = median(comparison.training, &Timing::atExit);
        std::printf("| %s | %s | %.1f | %+.1f | %.1f | %+.1f | %.1f MB | %.1f ms |\n", comparison.jdk->name.c_str(),
                    comparison.application->title, main, main - median(comparison.trainingWithout, &Timing::toMainEnd),
                    exit, exit - median(comparison.trainingWithout, &Timing::atExit),
                    static_cast<double>(comparison.archiveBytes) / 1e6, comparison.checkTime);
    }

    // What the VM mapped: one launch without, a training and one with the
    // archive, each logging the classes it loaded.
    std::printf("\nclasses loaded, and of them from an archive (-Xlog:class+load)\n");
    std::printf("| runtime | application | without | with the archive |\n|---|---|---|---|\n");
    for (const auto& comparison : comparisons) {
        const auto logged = [&](bool cache) {
            const TemporaryFolder logs;
            const Installation counted(*comparison.application, cache,
                                       parameters + " -Xlog:class+load:file=" + (logs / "classes.log"));
            if (cache) (void)counted.launch(*comparison.jdk, display.name());
            (void)counted.launch(*comparison.jdk, display.name());
            return countClasses(logs / "classes.log");
        };
        const ClassCount without = logged(false);
        const ClassCount with = logged(true);
        std::printf("| %s | %s | %d, %d | %d, %d |\n", comparison.jdk->name.c_str(), comparison.application->title,
                    without.loaded, without.fromArchive, with.loaded, with.fromArchive);
    }
    std::printf("load average at the end: %s\n", loadAverage().c_str());
    return 0;
}

int main(int argc, char** argv) {
    try {
        return runBenchmark(argc, argv);
    } catch (const LaunchFailed&) {
        return 1;
    }
}
