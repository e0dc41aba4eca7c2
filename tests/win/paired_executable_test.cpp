// The paired executable is started with this process's own command line, and
// its exit code is returned when the launcher waits for it.
#include "core/launcher.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using testsupport::TempFolder;

class PairedExecutable : public testing::Test {
protected:
    void SetUp() override {
        output = folder / L"command-line.txt";
        SetEnvironmentVariableW(L"RECORDING_CHILD_OUTPUT", output.c_str());
        launcher.pairedExecutable.value = testsupport::builtFile(L"recording_child.exe");
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"RECORDING_CHILD_OUTPUT", nullptr);
        SetEnvironmentVariableW(L"RECORDING_CHILD_EXIT_CODE", nullptr);
        SetEnvironmentVariableW(L"RECORDING_CHILD_SLEEP_MS", nullptr);
        SetEnvironmentVariableW(L"RECORDING_CHILD_HOLD", nullptr);
        SetEnvironmentVariableW(L"RECORDING_CHILD_ENDED", nullptr);
    }
    std::wstring recordedCommandLine() const {
        const std::string bytes = testsupport::readFile(output);
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    }

    TempFolder folder{L"paired"};
    std::wstring output;
    Launcher launcher;
};

TEST_F(PairedExecutable, WaitedForGivesTheChildsFullExitCodeAndSameCommandLine) {
    SetEnvironmentVariableW(L"RECORDING_CHILD_EXIT_CODE", L"0xC0000135");
    launcher.waitForPairedExecutable.value = true;
    EXPECT_EQ(static_cast<std::uint32_t>(launcher.runPairedExecutable()), 0xC0000135u);
    EXPECT_EQ(recordedCommandLine(), std::wstring(GetCommandLineW()));
}

TEST_F(PairedExecutable, NotWaitedForReturnsZeroWhileTheChildRuns) {
    // The child is held until the launcher has returned: had it waited, it
    // would return only once the child gave up holding, a minute later.
    const std::wstring holdName = L"paired-child-hold-" + std::to_wstring(GetCurrentProcessId());
    HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, holdName.c_str());
    ASSERT_TRUE(hold);
    SetEnvironmentVariableW(L"RECORDING_CHILD_EXIT_CODE", L"7");
    SetEnvironmentVariableW(L"RECORDING_CHILD_HOLD", holdName.c_str());
    const std::wstring ended = output + L".ended";
    SetEnvironmentVariableW(L"RECORDING_CHILD_ENDED", ended.c_str());
    launcher.waitForPairedExecutable.value = false;
    EXPECT_EQ(launcher.runPairedExecutable(), 0);
    EXPECT_FALSE(testsupport::fileExists(ended)) << "returned only after the child ended";
    SetEvent(hold);
    // The child ran on and recorded the same command line.
    for (int i = 0; i < 200 && !testsupport::fileExists(ended); ++i) Sleep(50);
    EXPECT_TRUE(testsupport::fileExists(ended));
    EXPECT_EQ(recordedCommandLine(), std::wstring(GetCommandLineW()));
    CloseHandle(hold);
}

TEST_F(PairedExecutable, MissingChildGivesZero) {
    launcher.pairedExecutable.value = folder / L"absent.exe";
    launcher.waitForPairedExecutable.value = true;
    EXPECT_EQ(launcher.runPairedExecutable(), 0);
}

} // namespace
