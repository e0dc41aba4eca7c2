#include "scenario_runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace jvmtest {

namespace {

constexpr auto kScenarioTimeout = std::chrono::seconds(90);

std::vector<std::string> messageBoxesIn(const std::string& error) {
    static const std::string open = "[message box]";
    static const std::string close = "[/message box]";
    std::vector<std::string> boxes;
    for (std::size_t at = error.find(open); at != std::string::npos; at = error.find(open, at)) {
        const std::size_t start = at + open.size();
        const std::size_t end = error.find(close, start);
        if (end == std::string::npos) break;
        boxes.push_back(error.substr(start, end - start));
        at = end + close.size();
    }
    return boxes;
}

// Starts the program (looked for on PATH unless the name has a "/") with
// standard input from /dev/null and the two output streams into the files;
// fdToClose is closed in the child. The process id, or 0 when it cannot start.
pid_t spawn(std::vector<std::string> arguments, char** environment, const char* output, const char* error,
            int fdToClose = -1) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, error, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fdToClose >= 0) posix_spawn_file_actions_addclose(&actions, fdToClose);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// The scenario program of a launch from a settings file lies beside that
// file under the launcher's name for it (app.exe for app.ini), as a
// launcher lies beside its own: the launcher's folder, against which
// relative entries of the settings are taken, is then the application's.
// A hard link where one can be made, else a copy renamed into place, so that
// launches started at once from one folder never run a half-made program.
std::string scenarioProgram(const std::vector<std::string>& flags) {
    const auto settings = std::find(flags.begin(), flags.end(), "--settings");
    if (settings == flags.end() || settings + 1 == flags.end()) return SCENARIO_EXECUTABLE;
    namespace fs = std::filesystem;
    const fs::path program = fs::path(*(settings + 1)).replace_extension(".exe");
    std::error_code error;
    if (fs::exists(program, error)) return program.string();
    fs::create_hard_link(SCENARIO_EXECUTABLE, program, error);
    if (fs::exists(program, error)) return program.string();
    static std::atomic<unsigned> copies{0};
    const fs::path copy = program.string() + "." + std::to_string(getpid()) + "-" + std::to_string(++copies);
    if (!fs::copy_file(SCENARIO_EXECUTABLE, copy, error)) throw std::runtime_error("cannot copy the scenario program");
    fs::rename(copy, program, error);
    if (error) throw std::runtime_error("cannot place the scenario program at " + program.string());
    return program.string();
}

// Reaps the child once it has ended, or gives up at the deadline. Until
// duringRun (if any) has returned true it is called every 10 ms; after that a
// process descriptor wakes the wait the moment the child ends, so that the
// end's time is exact (where the kernel has none, the child is looked at
// every 10 ms).
bool waitForEnd(pid_t child, int& status, std::chrono::steady_clock::time_point deadline,
                const std::function<bool(int processId)>& duringRun) {
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) close(fd);
        }
    } const process{pidfd_open(child, 0)};
    bool poked = !duringRun;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (!poked) poked = duringRun(child);
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        if (poked && process.fd >= 0) {
            pollfd ended{process.fd, POLLIN, 0};
            (void)poll(&ended, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return true;
}

} // namespace

ScenarioResult runScenario(const std::vector<std::string>& flags, const std::map<std::string, std::string>& environment) {
    std::vector<std::string> arguments{scenarioProgram(flags)};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return runProgram(arguments, environment);
}

ScenarioResult runProgram(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment,
                          const std::function<bool(int processId)>& duringRun) {
    const TemporaryFolder streams;
    const std::string outputPath = streams / "stdout";
    const std::string errorPath = streams / "stderr";

    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    ScenarioResult result;
    result.started = std::chrono::steady_clock::now();
    const pid_t child = spawn(arguments, envp.data(), outputPath.c_str(), errorPath.c_str());
    if (child == 0) throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    if (!waitForEnd(child, status, result.started + kScenarioTimeout, duringRun)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        result.timedOut = true;
    }
    result.ended = std::chrono::steady_clock::now();
    if (!result.timedOut) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = readFile(outputPath);
    result.error = readFile(errorPath);
    result.messageBoxes = messageBoxesIn(result.error);
    return result;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jvm-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

namespace {

// JAVA_VERSION="17.0.9" in the home's release file gives 17; "1.8.0_392" 8.
int featureRelease(const std::filesystem::path& home) {
    std::ifstream release(home / "release");
    std::string line;
    while (std::getline(release, line)) {
        const std::string key = "JAVA_VERSION=\"";
        if (line.rfind(key, 0) != 0) continue;
        int feature = std::atoi(line.c_str() + key.size());
        if (feature == 1) feature = std::atoi(line.c_str() + key.size() + 2);
        return feature;
    }
    return 0;
}

} // namespace

std::vector<Jdk> installedJdks() {
    std::vector<Jdk> jdks;
    std::set<std::filesystem::path> seen;
    std::error_code error;
    std::vector<std::filesystem::path> homes;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/jvm", error)) homes.push_back(entry.path());
    std::sort(homes.begin(), homes.end());
    for (const auto& home : homes) {
        const auto library = home / "lib" / "server" / "libjvm.so";
        if (!std::filesystem::exists(library, error)) continue;
        const auto real = std::filesystem::canonical(library, error);
        if (error || !seen.insert(real).second) continue;
        // The real JDK folder names the runtime, not the alias that led to it.
        std::string name = real.parent_path().parent_path().parent_path().filename().string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        jdks.push_back({name, real.string(), featureRelease(real.parent_path().parent_path().parent_path())});
    }
    return jdks;
}

VirtualDisplay::VirtualDisplay() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    const std::string displayFd = std::to_string(pipeEnds[1]);
    const pid_t server = spawn({"Xvfb", "-displayfd", displayFd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                               environ, "/dev/null", "/dev/null", pipeEnds[0]);
    close(pipeEnds[1]);
    if (server == 0) {
        close(pipeEnds[0]);
        return;
    }
    process_ = server;
    // Xvfb writes the display number and a line break once it accepts clients.
    std::string number;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (process_ <= 0) return;
    kill(process_, SIGTERM);
    int status = 0;
    waitpid(process_, &status, 0);
}

} // namespace jvmtest
