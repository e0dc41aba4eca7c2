// The test driver itself: full exit codes, arguments, environment and
// working directory of a started child.
#include "support/driver/process_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(TestDriver, ReadsTheFull32BitExitCode) {
    testsupport::TempFolder folder{L"driver"};
    testdriver::LaunchOptions options;
    options.executable = testsupport::builtFile(L"recording_child.exe");
    options.arguments = {L"a", L"\"b c\""};
    options.environment[L"RECORDING_CHILD_EXIT_CODE"] = L"0xFFFFFFFF";
    options.environment[L"RECORDING_CHILD_OUTPUT"] = folder / L"line.txt";
    options.workingDirectory = folder.path();
    EXPECT_EQ(testdriver::runToEnd(options, 20s), 0xFFFFFFFFu);

    const std::string bytes = testsupport::readFile(folder / L"line.txt");
    const std::wstring line(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_EQ(line, L"\"" + options.executable + L"\" a \"b c\"");
}

TEST(TestDriver, TimesOutAndTerminates) {
    testdriver::LaunchOptions options;
    options.executable = testsupport::builtFile(L"recording_child.exe");
    options.environment[L"RECORDING_CHILD_SLEEP_MS"] = L"60000";
    auto process = testdriver::Process::start(options);
    EXPECT_EQ(process.wait(300ms), std::nullopt);
    EXPECT_TRUE(process.running());
    process.terminate(3);
    EXPECT_EQ(process.wait(5s), 3u);
}

} // namespace
