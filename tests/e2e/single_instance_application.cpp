/*
 * Drives several launches of one application folder and observes them from outside, through the
 * named mapping and the runtime's record. The application's executable path gives the name of the
 * mapping, which is read afresh on each poll until the first instance is ready. Later launches go
 * through the same option building, and their arguments can then be compared as raw area bytes or
 * as recorded secondaryMain calls.
 */
#include "e2e/single_instance_application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // The condition is tested before the clock, so it is tried at least once, and a slow
        // condition can overrun the time-out.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::optional<InstanceBlock> readInstanceBlock(const std::wstring& name) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!mapping) return std::nullopt;
    // 2092 bytes are three 32-bit numbers (12 bytes) followed by the 2080-byte area. No lock is
    // taken, so a caller polling during a launch may see a half-written area.
    const auto* view = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 2092));
    std::optional<InstanceBlock> block;
    if (view) {
        block.emplace();
        std::memcpy(&block->listenerThreadId, view, 4);
        std::memcpy(&block->processId, view + 4, 4);
        std::memcpy(&block->messageId, view + 8, 4);
        block->area.assign(view + 12, view + 2092);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
    return block;
}

std::vector<std::uint8_t> argumentAreaBytes(const std::vector<std::wstring>& arguments) {
    std::vector<std::uint8_t> bytes;
    for (const auto& argument : arguments) {
        for (const wchar_t unit : argument) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
    }
    // The zero fill also ends the list: "ab", "c" gives 61 00 62 00 00 00 63 00 00 00, then zeros.
    // A list longer than 2080 bytes would be cut here.
    bytes.resize(2080, 0);
    return bytes;
}

ArgumentSet argumentsOf(const testsupport::RuntimeEvent& event) {
    ArgumentSet arguments;
    // Arguments start at field 2; an event with no more than two fields gives an empty list.
    for (std::size_t i = 2; i < event.fields.size(); ++i) arguments.push_back(event.field(i));
    return arguments;
}

std::vector<ArgumentSet> secondaryCalls(const testsupport::RuntimeRecord& record) {
    std::vector<ArgumentSet> calls;
    for (const auto& event : record.all("secondaryMain")) calls.push_back(argumentsOf(event));
    return calls;
}

testjvm::Script firstInstanceScript(testjvm::SecondaryForm form) {
    testjvm::Script script = applicationScript();
    script.threadMilliseconds = 120000;
    script.secondary = form;
    return script;
}

AppSettings singleInstanceSettings(std::vector<std::wstring> applicationLines) {
    AppSettings settings;
    settings.applicationLines = std::move(applicationLines);
    return settings;
}

SingleInstanceApplication::SingleInstanceApplication(const testjvm::Script& script, const AppSettings& settings)
    : runtime(testsupport::JvmVariant::Complete, script), folder(runtime, settings) {}

std::wstring SingleInstanceApplication::instanceName() const {
    std::wstring name = folder.executable();
    // The name of a kernel object may not hold a backslash beyond a namespace prefix, so
    // C:\app\app.exe becomes C:_app_app.exe.
    std::replace(name.begin(), name.end(), L'\\', L'_');
    return name;
}

testdriver::LaunchOptions SingleInstanceApplication::launchOptions(const ArgumentSet& arguments) const {
    // On the command line an empty argument is written as a quoted one.
    std::vector<std::wstring> written;
    for (const auto& argument : arguments) written.push_back(argument.empty() ? L"\"\"" : argument);
    return folder.launchOptions(written);
}

// A process started suspended does nothing until the caller resumes it, which lets a test release
// many at once.
testdriver::Process SingleInstanceApplication::start(const ArgumentSet& arguments, bool suspended) const {
    auto options = launchOptions(arguments);
    options.suspended = suspended;
    return testdriver::Process::start(options);
}

testdriver::Process SingleInstanceApplication::startFirst(testdriver::LaunchOptions options) const {
    testdriver::Process first = testdriver::Process::start(options);
    const bool ready = waitUntil([&] {
        const auto block = readInstanceBlock(instanceName());
        // Both checks are needed, as the listener can be named in the block while the VM is still
        // being created and main has not been called.
        return block && block->listenerThreadId != 0 && runtime.record().has("main");
    });
    // A time-out marks the test as failed but does not stop it; the process is still returned.
    EXPECT_TRUE(ready) << "the first instance did not get ready";
    return first;
}

} // namespace e2e
