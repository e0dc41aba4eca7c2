/*
 * Sets up an application folder for the launcher, runs the launcher and gathers what it showed and
 * how it ended. ApplicationFolder writes the files and hands out launch options; one of the two
 * run functions takes these, polls the process until it ends or the deadline passes, and ends it
 * in the latter case. An empty exit code in the outcome marks such a time-out.
 */
#include "e2e/launched_application.h"

#include <set>
#include <thread>

namespace e2e {

testjvm::Script applicationScript() {
    testjvm::Script script;
    // The VM's form of the name, with slashes; the default in AppSettings is the same class with
    // dots.
    script.mainClass = L"com/example/App";
    return script;
}

ApplicationFolder::ApplicationFolder(const testsupport::TestRuntime& runtime, const AppSettings& settings,
                                     const std::wstring& launcher) {
    testsupport::copyFile(launcher, executable());
    std::wstring ini = L"[Java Runtime Environment]\r\nJRE Path=" + runtime.home() + L"\r\nMain Class=" +
                       settings.mainClass + L"\r\n";
    // These lines have to come before the next header, since a line belongs to the section above
    // it.
    for (const auto& line : settings.runtimeLines) ini += line + L"\r\n";
    ini += L"[Class Path]\r\nClass Path=" + settings.classPath + L"\r\n[Application]\r\n";
    for (const auto& line : settings.applicationLines) ini += line + L"\r\n";
    if (!settings.displayLines.empty()) ini += L"[Display]\r\n";
    for (const auto& line : settings.displayLines) ini += line + L"\r\n";
    testsupport::writeUtf16File(folder_ / L"app.ini", ini);
}

testdriver::LaunchOptions ApplicationFolder::launchOptions(const std::vector<std::wstring>& arguments) const {
    testdriver::LaunchOptions options;
    options.executable = executable();
    options.arguments = arguments;
    options.environment[L"APPDATA"] = appData_.path();
    return options;
}

LaunchOutcome runAnsweringBoxes(const testdriver::LaunchOptions& options, std::chrono::milliseconds timeout) {
    auto process = testdriver::Process::start(options);
    LaunchOutcome outcome;
    std::set<HWND> answered;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        for (HWND window : testdriver::topLevelWindows(process.id())) {
            // "#32770" is the window class of all standard dialogs. A box answered in an earlier
            // round may still be open, so its handle is remembered and it is not recorded twice.
            if (testdriver::windowClass(window) != L"#32770" || answered.count(window)) continue;
            answered.insert(window);
            // Read before OK is pressed, because the box and its text are gone afterwards.
            outcome.boxes.push_back(testdriver::readMessageBox(window));
            testdriver::pressButton(window, IDOK);
        }
        // The wait is also the pause between two looks at the windows.
        if (auto code = process.wait(std::chrono::milliseconds(20))) {
            outcome.exitCode = code;
            return outcome;
        }
    }
    process.terminate();
    return outcome;
}

ConsoleOutcome runCapturingStreams(testdriver::LaunchOptions options, std::chrono::milliseconds timeout) {
    options.capturesStreams = true;
    options.creationFlags |= CREATE_NO_WINDOW;
    auto process = testdriver::Process::start(options);
    ConsoleOutcome outcome;
    std::set<HWND> seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // The set counts a window once, however many rounds find it.
        for (HWND window : testdriver::allWindows(process.id())) seen.insert(window);
        // The assignment is meant: the loop ends as soon as there is an exit code.
        if ((outcome.exitCode = process.wait(std::chrono::milliseconds(10)))) break;
    }
    if (!outcome.exitCode) process.terminate();
    outcome.windowsSeen = seen.size();
    outcome.output = process.output();
    outcome.error = process.error();
    return outcome;
}

DWORD makeJvmLibraryUnloadable(const testsupport::TestRuntime& runtime) {
    testsupport::writeFile(runtime.jvmLibraryPath(), "MZ but not a library");
    HMODULE module = LoadLibraryW(runtime.jvmLibraryPath().c_str());
    // Read directly after the load, before another system call can replace the number.
    const DWORD error = GetLastError();
    if (!module) return error;
    FreeLibrary(module);
    return 0;  // no launcher message names this number
}

std::wstring screenshotFolder() {
    const std::wstring bin = testsupport::binaryFolder();
    // "C:\build\debug\bin" is cut at its last backslash, which gives "C:\build\debug\screenshots".
    const std::wstring folder = bin.substr(0, bin.find_last_of(L'\\')) + L"\\screenshots";
    testsupport::makeFolders(folder);
    return folder;
}

} // namespace e2e
