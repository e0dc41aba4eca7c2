#pragma once
// A single-instance application of the real launcher and the test runtime,
// whose launches the tests start, and the channel's shared block as another
// program reads it from the named mapping.

#include "e2e/launched_application.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Waits until the condition holds, looking every 20 ms; false at the time-out.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The shared block, as another program reads it from the named mapping.
struct InstanceBlock {
    std::uint32_t listenerThreadId = 0;
    std::uint32_t processId = 0;
    std::uint32_t messageId = 0;
    std::vector<std::uint8_t> area;
};
[[nodiscard]] std::optional<InstanceBlock> readInstanceBlock(const std::wstring& name);

// The area's bytes for a list of arguments: UTF-16 LE, each followed by a
// U+0000, zeros behind.
[[nodiscard]] std::vector<std::uint8_t> argumentAreaBytes(const std::vector<std::wstring>& arguments);

using ArgumentSet = std::vector<std::wstring>;

// The arguments of each secondaryMain call the test runtime recorded, in order.
[[nodiscard]] std::vector<ArgumentSet> secondaryCalls(const testsupport::RuntimeRecord& record);
// The arguments of one secondaryMain event.
[[nodiscard]] ArgumentSet argumentsOf(const testsupport::RuntimeEvent& event);

// The first instance keeps running (a thread of its application lives two
// minutes) until the test ends it.
[[nodiscard]] testjvm::Script firstInstanceScript(testjvm::SecondaryForm form);

[[nodiscard]] AppSettings singleInstanceSettings(std::vector<std::wstring> applicationLines = {
                                                     L"Single Instance=yes"});

// One application folder with its runtime; its launches are started here.
struct SingleInstanceApplication {
    explicit SingleInstanceApplication(const testjvm::Script& script,
                                       const AppSettings& settings = singleInstanceSettings());

    [[nodiscard]] std::wstring instanceName() const;
    // Launch options for these arguments (an empty one written as "").
    [[nodiscard]] testdriver::LaunchOptions launchOptions(const ArgumentSet& arguments = {}) const;
    [[nodiscard]] testdriver::Process start(const ArgumentSet& arguments = {}, bool suspended = false) const;
    // Starts the first instance and waits until it serves requests: its
    // listener is named in the block and its main has been called.
    [[nodiscard]] testdriver::Process startFirst(testdriver::LaunchOptions options) const;
    [[nodiscard]] testdriver::Process startFirst() const { return startFirst(launchOptions({L"first"})); }
    [[nodiscard]] testsupport::RuntimeRecord record() const { return runtime.record(); }

    testsupport::TestRuntime runtime;
    ApplicationFolder folder;
};

} // namespace e2e
