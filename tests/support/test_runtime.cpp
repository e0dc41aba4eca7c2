/*
 * Lays out a Java home around the test JVM library and turns the text that library leaves behind
 * into events a test can query. TestRuntime copies the libraries and writes the script in its
 * constructor; once something has loaded jvm.dll, record() reads and parses the file. Queries such
 * as options() pick events by name and read fields by position, so they depend on the order in
 * which the library writes them. HoldEvent stands apart: a script names it, and the runtime waits
 * on it until its release.
 */
#include "support/test_runtime.h"

#include "testjvm/record_text.h"

#include <windows.h>

#include <atomic>
#include <charconv>
#include <cwctype>

namespace testsupport {

// The bounds test comes first, so only an existing element is read. Use fields itself to tell null
// from absent or empty.
std::wstring RuntimeEvent::field(std::size_t index) const {
    return index < fields.size() && fields[index] ? *fields[index] : std::wstring{};
}

std::vector<RuntimeEvent> RuntimeRecord::all(std::string_view name) const {
    std::vector<RuntimeEvent> found;
    for (const auto& event : events_)
        if (event.name == name) found.push_back(event);
    return found;
}

std::optional<RuntimeEvent> RuntimeRecord::first(std::string_view name) const {
    for (const auto& event : events_)
        if (event.name == name) return event;
    return std::nullopt;
}

std::vector<std::string> RuntimeRecord::names() const {
    std::vector<std::string> names;
    for (const auto& event : events_) names.push_back(event.name);
    return names;
}

// Field 0 holds the option's index, field 1 its text and field 2 "set" or "null" for extraInfo. A
// null option string comes back as empty text.
std::vector<RecordedOption> RuntimeRecord::options() const {
    std::vector<RecordedOption> options;
    for (const auto& event : all("option")) options.push_back({event.field(1), event.field(2) == L"set"});
    return options;
}

std::optional<double> RuntimeRecord::processAgeAtCreation() const {
    const auto event = first("process-age");
    if (!event) return std::nullopt;
    // A missing event gave nullopt above, but an event whose first field is not a number makes
    // std::stod throw.
    return std::stod(event->field(0));
}

std::optional<std::uint64_t> RuntimeRecord::privateBytesAtCreation() const {
    const auto event = first("private-bytes");
    if (!event) return std::nullopt;
    return std::stoull(event->field(0));
}

bool RuntimeRecord::foundByFindClass(const std::wstring& name) const {
    for (const auto& event : all("FindClass"))
        if (event.field(0) == name && event.field(1) == L"found") return true;
    return false;
}

// The two events differ in form: FindClass has its outcome in field 1, Class.forName in field 2
// after a dotted name. For "app/Main" the second search compares with "app.Main".
bool RuntimeRecord::foundClass(const std::wstring& name) const {
    if (foundByFindClass(name)) return true;
    std::wstring dotted = name;
    for (auto& c : dotted)
        if (c == L'/') c = L'.';
    for (const auto& event : all("Class.forName"))
        if (event.field(0) == dotted && event.field(2) == L"found") return true;
    return false;
}

namespace {
std::vector<std::wstring> eventFields(const std::optional<RuntimeEvent>& event) {
    std::vector<std::wstring> fields;
    if (event)
        for (std::size_t i = 0; i < event->fields.size(); ++i) fields.push_back(event->field(i));
    return fields;
}

std::vector<std::wstring> baseNamesInLowerCase(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> names;
    for (const auto& path : paths) names.push_back(moduleName(path));
    return names;
}
} // namespace

std::vector<std::wstring> RuntimeRecord::loadedModulePaths() const { return eventFields(first("modules")); }

std::vector<std::wstring> RuntimeRecord::loadedModules() const { return baseNamesInLowerCase(loadedModulePaths()); }

std::vector<std::wstring> RuntimeRecord::loadedModulesAtDestroy() const {
    return baseNamesInLowerCase(eventFields(first("modules-at-destroy")));
}

std::wstring moduleName(const std::wstring& path) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept. In "C:\x\User32.dll" the last backslash is at 4 and the name starts at 5.
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
    return name;
}

std::optional<std::int64_t> RuntimeRecord::stackSize() const {
    const auto event = first("stack");
    if (!event) return std::nullopt;
    return std::stoll(event->field(0));
}

std::optional<std::vector<std::optional<std::wstring>>> RuntimeRecord::mainArguments() const {
    const auto event = first("main");
    // Field 0 is not an argument; the elements start at field 1. An event with field 0 alone
    // therefore gives an empty vector, not nullopt.
    if (!event || event->fields.empty() || !event->fields[0]) return std::nullopt;
    return std::vector<std::optional<std::wstring>>(event->fields.begin() + 1, event->fields.end());
}

std::wstring RuntimeRecord::printed(const std::wstring& stream) const {
    std::wstring text;
    for (const auto& event : all("print"))
        if (event.field(0) == stream) text += event.field(1);
    return text;
}

std::vector<std::wstring> RuntimeRecord::unexpectedCalls() const {
    std::vector<std::wstring> calls;
    for (const auto& event : all("unexpected")) calls.push_back(event.field(0) + L": " + event.field(1));
    return calls;
}

std::vector<std::wstring> RuntimeRecord::warnings() const {
    std::vector<std::wstring> texts;
    for (const auto& event : all("warning"))
        texts.push_back(event.field(0) + L": " + event.field(1) + L" (" + event.field(2) + L")");
    return texts;
}

std::uint32_t RuntimeRecord::loadingThread() const {
    const auto event = first("load");
    return event ? event->threadId : 0;
}

// Takes whole lines only, so the file may be read while it grows. In "a\nb" the first search finds
// the break at 1 and start moves to 2; the second finds none, and "b" is left out.
RuntimeRecord parseRuntimeRecord(const std::string& utf8) {
    std::vector<RuntimeEvent> events;
    std::size_t start = 0;
    while (start < utf8.size()) {
        auto end = utf8.find('\n', start);
        if (end == std::string::npos) break;  // a line still being written
        const auto fields = testjvm::splitFields(utf8.substr(start, end - start));
        start = end + 1;
        // A line needs sequence, time, thread and name. A shorter one is skipped, and start has
        // already moved past it.
        if (fields.size() < 4) continue;
        RuntimeEvent event;
        event.sequence = std::stoull(fields[0]);
        event.milliseconds = std::stod(fields[1]);
        event.threadId = static_cast<std::uint32_t>(std::stoul(fields[2]));
        event.name = fields[3];
        for (std::size_t i = 4; i < fields.size(); ++i) {
            // The null mark is looked for in the raw field, before unescaping could change it.
            if (fields[i] == "\\N") event.fields.emplace_back(std::nullopt);
            else event.fields.emplace_back(testjvm::unescapeField(fields[i]));
        }
        events.push_back(std::move(event));
    }
    return RuntimeRecord(std::move(events));
}

namespace {
const wchar_t* variantFile(JvmVariant variant) {
    switch (variant) {
    case JvmVariant::Complete: return L"testjvm.dll";
    case JvmVariant::WithoutFindClassFromBootLoader: return L"testjvm-no-bootloader.dll";
    case JvmVariant::WithoutCreateJavaVm: return L"testjvm-no-create.dll";
    case JvmVariant::WithoutDefaultInitArgs: return L"testjvm-no-defaults.dll";
    case JvmVariant::WithDependencies: return L"testjvm-with-dependencies.dll";
    case JvmVariant::WithUnlistedDependency: return L"testjvm-with-unlisted-dependency.dll";
    }
    // Reached only by a value outside the enumeration.
    return L"";
}

const wchar_t* variantFile(NativeSplashVariant variant) {
    switch (variant) {
    case NativeSplashVariant::Complete: return L"testsplash-complete.dll";
    case NativeSplashVariant::WithoutSetFileJarName: return L"testsplash-no-jar-name.dll";
    case NativeSplashVariant::WithDependency: return L"testsplash-dependent.dll";
    }
    return L"";
}
} // namespace

HoldEvent::HoldEvent() {
    static std::atomic<unsigned> count{0};
    // The process id and counter keep names apart between processes and between objects: the first
    // in process 4242 is "Local\testjvm-hold-4242-1".
    name_ = L"Local\\testjvm-hold-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    // Manual reset, initially unset: once released it stays set, so a wait that begins later
    // passes too.
    event_ = CreateEventW(nullptr, TRUE, FALSE, name_.c_str());
}

HoldEvent::~HoldEvent() {
    // Closing a handle does not set the event, so a runtime waiting through its own handle must be
    // let go first.
    release();
    if (event_) CloseHandle(event_);
}

void HoldEvent::release() const {
    if (event_) SetEvent(event_);
}

TestRuntime::TestRuntime(JvmVariant variant, const testjvm::Script& script, RuntimeBuild build)
    : folder_(build == RuntimeBuild::ThisBuild ? L"jre" : L"jre32") {
    const std::wstring source =
        (build == RuntimeBuild::ThisBuild ? binaryFolder() : thirtyTwoBitBuildFolder()) + L"\\testruntime\\";
    copyFile(source + L"java.dll", folder_ / L"bin\\java.dll");
    copyFile(source + variantFile(variant), jvmLibraryPath());
    if (variant == JvmVariant::WithDependencies) {
        copyFile(source + L"dependencies\\vcruntime140.dll", folder_ / L"bin\\vcruntime140.dll");
        copyFile(source + L"dependencies\\testjvm-companion.dll", folder_ / L"bin\\server\\testjvm-companion.dll");
    }
    if (variant == JvmVariant::WithUnlistedDependency)
        copyFile(source + L"dependencies\\testjvm-unlisted.dll", folder_ / L"bin\\testjvm-unlisted.dll");
    // The script is in place before the constructor returns, thus before a test can have this
    // library loaded.
    writeScript(script);
}

std::wstring TestRuntime::jvmLibraryPath() const { return folder_ / L"bin\\server\\jvm.dll"; }

std::wstring TestRuntime::recordPath() const { return folder_ / L"bin\\server\\testjvm-record.txt"; }

std::wstring TestRuntime::binFolder() const { return folder_ / L"bin"; }

void TestRuntime::addNativeSplash(NativeSplashVariant variant) const {
    copyFile(builtFile(std::wstring(L"testruntime\\") + variantFile(variant)), binFolder() + L"\\splashscreen.dll");
}

// Just these six letters, not a real module image: enough for a check that the file exists.
void TestRuntime::addModulesImage() const { writeFile(folder_ / L"lib\\modules", "JIMAGE"); }

void TestRuntime::writeScript(const testjvm::Script& script) const {
    writeFile(folder_ / L"bin\\server\\testjvm-script.ini", testjvm::formatScript(script));
}

// A snapshot: events recorded later need another call.
RuntimeRecord TestRuntime::record() const { return parseRuntimeRecord(readFile(recordPath())); }

} // namespace testsupport
