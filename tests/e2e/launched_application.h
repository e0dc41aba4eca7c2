#pragma once
// The real launcher with the test runtime: an application folder holding the
// built launcher as app.exe and its app.ini, whose "JRE Path" names a test
// runtime folder; started through the test driver, its message boxes read
// and answered.

#include "support/driver/process_driver.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The settings of app.ini that the tests vary; "JRE Path" is the runtime's.
struct AppSettings {
    std::wstring mainClass = L"com.example.App";
    std::wstring classPath = L"C:\\app\\app.jar";
    std::vector<std::wstring> runtimeLines;      // more of [Java Runtime Environment]
    std::vector<std::wstring> applicationLines;  // [Application]
    std::vector<std::wstring> displayLines;      // [Display], when there are any
};

// The script most tests start from: the VM knows com/example/App with main.
testjvm::Script applicationScript();

class ApplicationFolder {
public:
    // app.exe is a copy of this launcher: the windowed one, or the console one.
    ApplicationFolder(const testsupport::TestRuntime& runtime, const AppSettings& settings,
                      const std::wstring& launcher = testsupport::builtLauncher());

    [[nodiscard]] const std::wstring& path() const { return folder_.path(); }
    [[nodiscard]] std::wstring executable() const { return folder_ / L"app.exe"; }
    // Launch options for app.exe with these arguments and an APPDATA of its
    // own (so that no per-user settings file of the machine is read).
    [[nodiscard]] testdriver::LaunchOptions launchOptions(const std::vector<std::wstring>& arguments = {}) const;

private:
    testsupport::TempFolder folder_{L"app"};
    testsupport::TempFolder appData_{L"appdata"};
};

struct LaunchOutcome {
    std::optional<std::uint32_t> exitCode;  // nullopt: still running at the time-out (then ended)
    std::vector<testdriver::MessageBoxContent> boxes;
};

// Runs the launcher to its end, answering each message box with OK.
LaunchOutcome runAnsweringBoxes(const testdriver::LaunchOptions& options,
                                std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A launch of a console launcher with its standard streams captured.
struct ConsoleOutcome {
    std::optional<std::uint32_t> exitCode;  // nullopt: still running at the time-out (then ended)
    std::string output;                     // standard output and error, as written
    std::string error;
    std::size_t windowsSeen = 0;  // windows of the process the driver saw while it ran
};

// Runs the launch to its end with its streams captured (CREATE_NO_WINDOW:
// the process has a console of its own that shows nothing, as under a
// service or a remote shell), looking for any window of the process all the
// while.
ConsoleOutcome runCapturingStreams(testdriver::LaunchOptions options,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Makes the runtime's JVM library a file that is no library; the error number
// the system gives for loading it, which the launcher's message names (0
// should the file load all the same).
[[nodiscard]] DWORD makeJvmLibraryUnloadable(const testsupport::TestRuntime& runtime);

// Where the tests put their screenshots: build/<preset>/screenshots.
std::wstring screenshotFolder();

} // namespace e2e
