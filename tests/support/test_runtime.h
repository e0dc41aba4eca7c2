#pragma once
// Test runtimes for Windows-side tests: a runtime folder whose
// bin\server\jvm.dll is the test JVM library (tests/testjvm), scripted by
// the test, and the record that library leaves of what it received.
//
//   <home>\bin\java.dll                   the runtime marker
//   <home>\bin\server\jvm.dll             the chosen variant of the library
//   <home>\bin\server\testjvm-script.ini  what the VM is to do (testjvm/script.h)
//   <home>\bin\server\testjvm-record.txt  what it received (testjvm/record.h)
//   <home>\bin\splashscreen.dll          the test splash library, when added;
//                                        it records into the same record
//   <home>\lib\modules                   when added: a runtime of Java 9 or later
//
// Each test makes its own folder, so each load of the library (in the test
// process or in a launcher) is a module of its own with a fresh record.

#include "support/test_files.h"
#include "testjvm/script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

enum class JvmVariant {
    Complete,
    WithoutFindClassFromBootLoader,
    WithoutCreateJavaVm,
    WithoutDefaultInitArgs,
    // Complete, importing vcruntime140.dll from <home>\bin and
    // testjvm-companion.dll from beside jvm.dll, both placed there.
    WithDependencies,
    // Complete, importing testjvm-unlisted.dll from <home>\bin, placed there;
    // that library leaves "<its path>.loaded" where it was loaded from.
    WithUnlistedDependency,
};

enum class NativeSplashVariant {
    Complete,
    WithoutSetFileJarName,
    // Imports splash_dependency.dll, which the test places where it wants.
    WithDependency,
};

// One line of the record.
struct RuntimeEvent {
    unsigned long long sequence = 0;
    double milliseconds = 0;  // since the library was loaded
    std::uint32_t threadId = 0;
    std::string name;
    std::vector<std::optional<std::wstring>> fields;  // nullopt: a null reference

    // The field's text; empty when it is absent or null.
    [[nodiscard]] std::wstring field(std::size_t index) const;
};

struct RecordedOption {
    std::wstring text;
    bool hasExtraInfo = false;
    bool operator==(const RecordedOption&) const = default;
};

class RuntimeRecord {
public:
    explicit RuntimeRecord(std::vector<RuntimeEvent> events) : events_(std::move(events)) {}

    [[nodiscard]] const std::vector<RuntimeEvent>& events() const { return events_; }
    // Copies, so that a record read in the same expression may go.
    [[nodiscard]] std::vector<RuntimeEvent> all(std::string_view name) const;
    [[nodiscard]] std::optional<RuntimeEvent> first(std::string_view name) const;
    [[nodiscard]] bool has(std::string_view name) const { return first(name).has_value(); }
    // The names of all events, in order.
    [[nodiscard]] std::vector<std::string> names() const;

    // What JNI_CreateJavaVM received, in order.
    [[nodiscard]] std::vector<RecordedOption> options() const;
    // Milliseconds from the start of the process to JNI_CreateJavaVM.
    [[nodiscard]] std::optional<double> processAgeAtCreation() const;
    // Whether FindClass found the class of this name.
    [[nodiscard]] bool foundByFindClass(const std::wstring& name) const;
    // Whether the class (slash form) was found by FindClass or, in dotted
    // form, by Class.forName: the two ways the launcher looks for its main
    // class.
    [[nodiscard]] bool foundClass(const std::wstring& name) const;
    // The modules loaded in the launcher's process when it called
    // JNI_CreateJavaVM: full paths, and their base names in lower case.
    [[nodiscard]] std::vector<std::wstring> loadedModulePaths() const;
    [[nodiscard]] std::vector<std::wstring> loadedModules() const;
    // The base names when it called DestroyJavaVM: all it loaded in its life.
    [[nodiscard]] std::vector<std::wstring> loadedModulesAtDestroy() const;
    // The process's private bytes at JNI_CreateJavaVM.
    [[nodiscard]] std::optional<std::uint64_t> privateBytesAtCreation() const;
    // The reserved stack size of the thread that called JNI_CreateJavaVM.
    [[nodiscard]] std::optional<std::int64_t> stackSize() const;
    // The array main received: nullopt when main was not called; an element
    // is nullopt where the array held null.
    [[nodiscard]] std::optional<std::vector<std::optional<std::wstring>>> mainArguments() const;
    // Everything printed to the stream ("stdout", "stderr", "buffer" or a
    // file name as the launcher gave it), in order.
    [[nodiscard]] std::wstring printed(const std::wstring& stream) const;
    // "operation: reason" of each unexpected call; and the texts of warnings.
    [[nodiscard]] std::vector<std::wstring> unexpectedCalls() const;
    [[nodiscard]] std::vector<std::wstring> warnings() const;
    // The thread that loaded the library (the launcher's main thread).
    [[nodiscard]] std::uint32_t loadingThread() const;

private:
    std::vector<RuntimeEvent> events_;
};

[[nodiscard]] RuntimeRecord parseRuntimeRecord(const std::string& utf8);

// The file name of a module path in lower case ("C:\\x\\User32.dll" gives
// "user32.dll").
[[nodiscard]] std::wstring moduleName(const std::wstring& path);

// A named event for the test runtime's holds (create.hold, main.hold in the
// script): the runtime waits at that point until the test releases it, or
// the object goes.
class HoldEvent {
public:
    HoldEvent();
    ~HoldEvent();
    HoldEvent(const HoldEvent&) = delete;
    HoldEvent& operator=(const HoldEvent&) = delete;

    [[nodiscard]] const std::wstring& name() const { return name_; }
    void release() const;

private:
    std::wstring name_;
    void* event_ = nullptr;
};

// Which build's test runtime: this one's, or the 32-bit build's, which the
// 64-bit launcher's paired route runs in launcher32.exe.
enum class RuntimeBuild { ThisBuild, ThirtyTwoBit };

class TestRuntime {
public:
    explicit TestRuntime(JvmVariant variant = JvmVariant::Complete, const testjvm::Script& script = {},
                         RuntimeBuild build = RuntimeBuild::ThisBuild);

    // The Java home, without a trailing backslash.
    [[nodiscard]] const std::wstring& home() const { return folder_.path(); }
    [[nodiscard]] std::wstring jvmLibraryPath() const;
    [[nodiscard]] std::wstring recordPath() const;
    // <home>\bin, where a runtime keeps its other libraries.
    [[nodiscard]] std::wstring binFolder() const;
    // The test splash library as <home>\bin\splashscreen.dll.
    void addNativeSplash(NativeSplashVariant variant = NativeSplashVariant::Complete) const;
    // <home>\lib\modules, the file of modules every runtime since Java 9
    // has: without it the runtime counts as one of Java 8 or before.
    void addModulesImage() const;
    void writeScript(const testjvm::Script& script) const;
    [[nodiscard]] RuntimeRecord record() const;

private:
    TempFolder folder_;
};

} // namespace testsupport
