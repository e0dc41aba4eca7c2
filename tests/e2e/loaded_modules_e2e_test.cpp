// What a launch loads. A plain launch (settings file, "JRE Path", one jar)
// has none of the libraries that only a dialog, the folder picker, the link,
// the splash or the embedded settings need; every module it has is the
// executable, the runtime's or the system's. The missing-runtime dialog
// takes the common controls from the side-by-side assembly the manifest
// names.
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

bool startsWith(const std::wstring& text, const std::wstring& start) {
    return lower(text).rfind(lower(start), 0) == 0;
}

std::wstring windowsFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length) + L"\\";
}

TEST(LoadedModules, PlainLaunchHasOnlyWhatEveryLaunchNeeds) {
    testsupport::TestRuntime runtime(testsupport::JvmVariant::Complete, e2e::applicationScript());
    e2e::ApplicationFolder application(runtime, {});
    const auto outcome = e2e::runAnsweringBoxes(application.launchOptions());
    ASSERT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());

    const auto record = runtime.record();
    const auto modules = record.loadedModulePaths();
    const auto loaded = record.loadedModules();
    const std::set<std::wstring> names(loaded.begin(), loaded.end());
    // The list is the process's own: it has what any launch has.
    for (const wchar_t* present : {L"app.exe", L"ntdll.dll", L"kernel32.dll", L"user32.dll", L"jvm.dll"})
        EXPECT_TRUE(names.count(present)) << testsupport::utf8(present) << " missing from the list";
    for (const wchar_t* absent : {L"shell32.dll", L"ole32.dll", L"comctl32.dll", L"gdiplus.dll", L"dbghelp.dll",
                                  L"rsaenh.dll", L"shlwapi.dll", L"comdlg32.dll"})
        EXPECT_FALSE(names.count(absent)) << testsupport::utf8(absent) << " loaded by a plain launch";

    const std::wstring executable = application.executable();
    for (const auto& path : modules)
        EXPECT_TRUE(lower(path) == lower(executable) || startsWith(path, windowsFolder()) ||
                    startsWith(path, runtime.home() + L"\\"))
            << testsupport::utf8(path) << " is neither the executable's, the system's nor the runtime's";
}

TEST(LoadedModules, MissingRuntimeDialogTakesTheCommonControlsOfTheManifest) {
    fixtures::TestApplication app{L"controls"};
    app.writeSettings({});
    testdriver::LaunchOptions options;
    options.executable = app.executable;
    options.workingDirectory = app.folder.path();
    auto process = testdriver::Process::start(options);
    HWND dialog = testdriver::waitForDialog(process, 20s);
    ASSERT_NE(dialog, nullptr);

    std::wstring controls;
    for (const auto& path : testdriver::loadedModules(process))
        if (testsupport::moduleName(path) == L"comctl32.dll") controls = path;
    EXPECT_NE(lower(controls).find(L"\\winsxs\\"), std::wstring::npos)
        << "common controls taken from " << testsupport::utf8(controls);
    EXPECT_NE(lower(controls).find(L"common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << "common controls taken from " << testsupport::utf8(controls);

    testdriver::pressButton(dialog, IDCANCEL);
    EXPECT_EQ(process.wait(20s), 0xFFFFFFFFu);
}

} // namespace
