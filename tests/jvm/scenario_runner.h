#pragma once
// Runs jvm_scenario in a process of its own and collects what it left: the
// exit code, both output streams and the message boxes written to standard
// error.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace jvmtest {

struct ScenarioResult {
    int exitCode = -1000;  // the low 8 bits of the code, as Linux keeps them
    bool timedOut = false;
    std::string output;
    std::string error;
    std::vector<std::string> messageBoxes;  // texts, in the order shown
    // Just before the process was started, and once it had ended.
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point ended;
};

// jvm_scenario with these flags; the environment gets the given entries on top
// of this process's own. Gives up after a generous time-out.
ScenarioResult runScenario(const std::vector<std::string>& flags,
                           const std::map<std::string, std::string>& environment = {});

// Any program (the java command, to compare with), run as runScenario runs
// jvm_scenario. While it runs, duringRun is called with its process id until
// it returns true.
ScenarioResult runProgram(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment = {},
                          const std::function<bool(int processId)>& duringRun = {});

// A fresh folder, removed with its contents when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

[[nodiscard]] std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

// The JDKs whose lib/server/libjvm.so exists under /usr/lib/jvm, one per real
// library path, by name.
struct Jdk {
    std::string name;  // the JDK folder, made fit for a test name
    std::string libjvm;
    int feature = 0;   // the release's first number (17, 25), 0 when unknown
};
[[nodiscard]] std::vector<Jdk> installedJdks();
inline void PrintTo(const Jdk& jdk, std::ostream* out) { *out << jdk.libjvm; }

// An Xvfb server on a display it picks itself, stopped by its process id when
// the object goes.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // ":N", or empty when the server did not start.
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    int process_ = 0;
    std::string name_;
};

} // namespace jvmtest
