// The stack protector of the launcher's build: a guard of its own in each
// process, never zero, with a zero low byte; an overrun of a protected
// buffer ends the process as a stack buffer overrun, at once.
#include "fixtures/discovery_fixtures.h"
#include "support/driver/process_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;

std::string guardOfANewProcess(const testsupport::TempFolder& folder) {
    const std::wstring output = folder / L"guard.txt";
    testdriver::LaunchOptions options;
    options.executable = fixtures::fixtureFile(L"stack_guard_probe.exe");
    options.arguments = {L"guard", L"\"" + output + L"\""};
    if (testdriver::runToEnd(options, 20s) != 0u) return {};
    return testsupport::readFile(output);
}

TEST(StackGuard, IsRandomPerProcessAndNeverZero) {
    testsupport::TempFolder folder{L"guard"};
    std::set<std::string> guards;
    for (int i = 0; i < 3; ++i) {
        const std::string guard = guardOfANewProcess(folder);
        ASSERT_FALSE(guard.empty());
        const unsigned long long value = std::stoull(guard, nullptr, 16);
        EXPECT_NE(value, 0u);
        EXPECT_EQ(value & 0xFF, 0u) << "the low byte stops string overruns";
        guards.insert(guard);
    }
    EXPECT_EQ(guards.size(), 3u) << "the same guard in different processes";
}

TEST(StackGuard, OverrunEndsTheProcessAsAStackBufferOverrun) {
    testdriver::LaunchOptions options;
    options.executable = fixtures::fixtureFile(L"stack_guard_probe.exe");
    options.arguments = {L"smash"};
    EXPECT_EQ(testdriver::runToEnd(options, 20s), static_cast<std::uint32_t>(STATUS_STACK_BUFFER_OVERRUN));
}

} // namespace
