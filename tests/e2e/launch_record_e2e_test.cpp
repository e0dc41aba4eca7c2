// The launch record of the real launcher (QZ_LAUNCHER_LOG): each reason a
// registered runtime is rejected for is named with that runtime; the library
// and the options in the record are what the test runtime received; a second
// instance names what it forwarded; and every launch behaves the same
// without the variable, with it, and with a record file that cannot be
// written.
#include "discovery/jvm_library.h"
#include "e2e/launch_record_lines.h"
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"
#include "support/embedded_settings_maker.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"
#include "support/test_runtime.h"
#include "vmoptions/archive_checksum.h"
#include "vmoptions/startup_cache.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

using e2e::factOfEach;
using e2e::kLaunchRecordVariable;
using e2e::linesAbout;
using e2e::onlyLineAbout;
using e2e::parseLaunchRecord;
using e2e::printed;
using e2e::RecordLine;
using fixtures::JvmFile;
using fixtures::SettingsEntry;
using fixtures::TestApplication;
using testsupport::RuntimeRecord;
using testsupport::TempFolder;
using testsupport::TestRuntime;

// ---- what a launch showed and what the runtime received ----

// The runtime's record without what differs from one process to the next:
// its process id, its age, its private bytes, the sequence and the times,
// and the modules loaded when the VM is destroyed, which after a message box
// depend on how far it had got when the test closed it (msimg32 comes
// in one run and not in the next). The modules at the VM's creation stay.
std::vector<std::wstring> comparableEvents(const RuntimeRecord& record) {
    // Each event becomes one line of tab-separated text, so two launches compare as plain lists
    // and a mismatch prints readably. Order counts: the same events in another order are a
    // difference.
    std::vector<std::wstring> events;
    for (const auto& event : record.events()) {
        // Compared by exact name, so an event that changes from run to run under a new name has to
        // be added here, or expectSameLaunch fails for launches that did behave alike.
        if (event.name == "process-age" || event.name == "private-bytes" || event.name == "modules-at-destroy")
            continue;
        std::wstring text = testsupport::wide(event.name);
        // A "load" event contributes its first field only, the library path that
        // expectRecordMatchesRuntime also reads. The index is not checked against the number of
        // fields, so a "load" event must have at least one.
        const std::size_t fields = event.name == "load" ? 1 : event.fields.size();
        // A field without a value is written as \N, which keeps a variable that is not set apart
        // from one set to the empty string. With "" for both, losing a variable between two
        // launches would go unnoticed.
        for (std::size_t i = 0; i < fields; ++i) text += L"\t" + event.fields[i].value_or(L"\\N");
        events.push_back(text);
    }
    return events;
}

// What one run of the launcher left behind: the outcome on the screen, and the runtime's record
// both whole, for tests that ask for single events, and reduced to its comparable lines. A launch
// given no runtime leaves the last two empty, so two such launches compare equal in them.
struct Observed {
    fixtures::LaunchOutcome outcome;
    std::vector<std::wstring> runtimeEvents;
    RuntimeRecord runtime{{}};
};

// The launch as a user sees it and as the runtime received it, the two
// compared whole.
void expectSameLaunch(const Observed& quiet, const Observed& recorded) {
    // EXPECT rather than ASSERT throughout, so that one run reports each part that differs. The
    // quiet launch is the expected side, because the record may add nothing to what a launch does
    // without it.
    EXPECT_EQ(recorded.outcome.exitCode, quiet.outcome.exitCode);
    EXPECT_EQ(recorded.outcome.messages, quiet.outcome.messages);
    EXPECT_EQ(recorded.outcome.missingRuntimeDialogs, quiet.outcome.missingRuntimeDialogs);
    EXPECT_EQ(recorded.runtimeEvents, quiet.runtimeEvents);
}

// Runs the launcher to its end and gathers both views of it. Pass the runtime expected to be
// chosen: its record alone is read, so if the launcher takes another one, the runtime part shows
// nothing of that launch. Pass nullptr when no test runtime is to run. The environment argument
// holds additional variables, such as LOCALAPPDATA for the cache tests.
Observed launch(const std::wstring& executable, const std::wstring& folder, const TestRuntime* runtime,
                const std::optional<std::wstring>& recordPath,
                std::map<std::wstring, std::optional<std::wstring>> environment = {}) {
    // One runtime serves several launches, so its record is removed first and what is read below
    // belongs to this launch. Otherwise the events of the quiet launch would be found again in the
    // recorded one. On the first launch there is nothing to delete, and the failure is ignored.
    if (runtime) DeleteFileW(runtime->recordPath().c_str());
    testdriver::LaunchOptions options;
    options.executable = executable;
    options.workingDirectory = folder;
    options.environment = std::move(environment);
    // Assigned after the caller's variables were moved in, so recordPath decides even if the map
    // names this variable too. The entry is made in both cases: a launch without a record states
    // that the variable is absent instead of leaving it to the environment the tests run in.
    options.environment[kLaunchRecordVariable] = recordPath;  // nullopt: not set at all
    Observed observed;
    // Waits for the process to end before anything is read. The runtime writes its record while it
    // runs, so reading it earlier could miss the last events.
    observed.outcome = fixtures::awaitEnd(testdriver::Process::start(options));
    if (runtime) {
        observed.runtime = runtime->record();
        observed.runtimeEvents = comparableEvents(observed.runtime);
    }
    return observed;
}

// A runtime that has the one class com/example/Main, written with slashes as JNI writes class
// names. An application with another main class ends in message 215 on this runtime, which
// NothingMadeOfEmbeddedSettingsIsWrittenWhereverItGoes makes use of.
testjvm::Script mainScript() {
    testjvm::Script script;
    script.mainClass = L"com/example/Main";
    return script;
}

// An application whose "JRE Path" names a test runtime that runs its main.
struct ApplicationOnItsRuntime {
    // The settings are written in the body, when both members exist, because "JRE Path" needs the
    // home of the runtime. With that path set, the tests using this type do not depend on what the
    // registry holds.
    explicit ApplicationOnItsRuntime(const std::wstring& hint) : app(hint) {
        app.writeSettings({{L"Java Runtime Environment", L"JRE Path", runtime.home()},
                           {L"Class Path", L"Class Path", L"C:\\app\\app.jar"}});
    }
    [[nodiscard]] Observed launch(const std::optional<std::wstring>& recordPath) const {
        // The leading :: is needed: inside the class the plain name finds this member function and
        // not the free one. It may be called repeatedly, since the free function clears the
        // runtime's record each time.
        return ::launch(app.executable, app.folder.path(), &runtime, recordPath);
    }

    TestApplication app;
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
};

// The options and the library the record names are those the runtime got.
void expectRecordMatchesRuntime(const std::vector<RecordLine>& lines, const TestRuntime& runtime,
                                const RuntimeRecord& received) {
    const RecordLine chosen = onlyLineAbout(lines, "runtime chosen");
    EXPECT_EQ(chosen["library"], runtime.jvmLibraryPath());
    // Guards the dereference below. An ASSERT in a helper returns from the helper only, so the
    // calling test goes on with its own checks after a failure here.
    ASSERT_TRUE(received.first("load"));
    EXPECT_EQ(received.first("load")->field(0), chosen["library"]) << "the library loaded is the one recorded";

    const std::vector<std::wstring> recordedOptions = factOfEach(lines, "vm option", "text");
    const std::vector<std::wstring> indexes = factOfEach(lines, "vm option", "index");
    // The record numbers the options from 0 without gaps. For three options the facts must read
    // "0", "1", "2", so a line lost in the middle shows even before the texts are compared.
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], std::to_wstring(i));
    std::vector<std::wstring> receivedOptions;
    for (const auto& option : received.options())
        if (!option.hasExtraInfo) receivedOptions.push_back(option.text);  // the abort and exit hooks aside
    EXPECT_EQ(recordedOptions, receivedOptions);
    EXPECT_FALSE(recordedOptions.empty());
    const auto created = linesAbout(lines, "vm creation");
    ASSERT_FALSE(created.empty());
    // The count recorded covers the textual options alone. With a class path and one parameter the
    // record says "2", while the VM was handed 4: those two and the two hooks.
    EXPECT_EQ(created[0]["options"], std::to_wstring(receivedOptions.size()));
    EXPECT_EQ(received.options().size(), receivedOptions.size() + 2) << "and the two hooks behind them";

    // The variables the launcher set are those the runtime found, and the
    // stack recorded is the one the VM thread got.
    for (const wchar_t* name : {L"QZ_JVM_PATH", L"QZ_JVM_HOME"}) {
        SCOPED_TRACE(testsupport::utf8(name));
        std::optional<std::wstring> recorded, seen;
        // Neither this loop nor the one over the runtime's events stops at the first match, so the
        // last entry for the name counts on both sides, as with a variable that is set twice.
        for (const auto& line : linesAbout(lines, "environment"))
            if (line["name"] == name) recorded = line["value"];
        for (const auto& event : received.all("environment"))
            if (event.field(0) == name) seen = event.field(1);
        // Both have to be found before they are dereferenced. Without this, a variable missing on
        // both sides would look like agreement.
        ASSERT_TRUE(recorded && seen);
        EXPECT_EQ(*recorded, *seen);
    }
    const auto stack = linesAbout(lines, "vm thread stack");
    ASSERT_EQ(stack.size(), 1u);
    ASSERT_TRUE(received.stackSize());
    // Compared in bytes as text, because the facts of the record are strings. The runtime's figure
    // is optional and was asserted to be present just above.
    EXPECT_EQ(stack[0]["bytes"], std::to_wstring(*received.stackSize()));
}

// ---- one launch per reason a registered runtime is rejected ----

enum class Home { Runtime, WithoutLibrary, ThirtyTwoBit, None };

// One registry entry that the search must refuse, described by where it is, what its home holds
// and which settings apply. RejectedRuntime registers it beside a runtime that is admitted, so the
// launch still runs main and the refusal can be read from the record alone.
struct RejectionCase {
    const char* name;
    HKEY root;
    // 0 opens the view native to the process, KEY_WOW64_32KEY the 32-bit one. The same value is
    // used to write the key and to work out the "view" fact expected in the record.
    REGSAM view;
    const wchar_t* key;         // ends with "\"
    const wchar_t* subkey;      // the runtime's name under it
    const wchar_t* homeSubkey;  // where its home value is, below the subkey
    // nullptr means that the key is made without a home value, which is what the "no-home" case
    // needs.
    const wchar_t* homeValue;
    Home home;
    // Written before the class path, which the test appends itself. These have to leave the 21.0.7
    // runtime admitted, or no main would run: "Minimum Version" 11 and "only_JRE" both do, as that
    // one is registered as a JRE.
    std::vector<SettingsEntry> settings;
    const char* reason;
    bool sixtyFourBitOnly = false;  // the 32-bit launcher runs such a runtime itself
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter with it, so it must
// stay in the namespace of RejectionCase. Without it a failure shows the raw bytes of the struct.
void PrintTo(const RejectionCase& c, std::ostream* out) { *out << c.name; }

// GoogleTest builds a new fixture for each case, so no case sees the folders or keys objects of
// another. The keys are declared last and therefore destroyed first, while the folders their
// values point to still exist.
class RejectedRuntime : public testing::TestWithParam<RejectionCase> {
protected:
    TestApplication app{L"recorded"};
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    TempFolder homes{L"homes"};
    TempFolder records{L"records"};
    fixtures::RegistryKeys keys;
};

// Registers a good and a bad runtime, launches without and with a record, and compares the two
// launches before reading the record. The registry is not touched between the launches, so the
// variable is all that differs.
TEST_P(RejectedRuntime, RecordNamesTheRuntimeAndTheReasonAndTheLaunchIsUnchanged) {
    const RejectionCase& c = GetParam();
    if (c.sixtyFourBitOnly && kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher runs a 32-bit runtime itself";
    // A runtime every case admits, so that each launch runs main.
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\JavaSoft\\JRE\\21.0.7") + fixtures::kTestNameSuffix, 0,
                         {{L"JavaHome", runtime.home()}}));
    // Only the path so far. The switch creates the folder, and for Home::None nothing does, which
    // does no harm because that case writes no home value either.
    const std::wstring home = homes / L"rejected";
    switch (c.home) {
    // A complete home with a 64-bit library, so that a case using it can be refused only for its
    // version, its kind or its provider and not for what is in the folder.
    case Home::Runtime: fixtures::makeRuntimeHome(home, {{L"server"}, true, JvmFile::X64}); break;
    case Home::WithoutLibrary: fixtures::makeRuntimeHome(home, {{}, true}); break;
    case Home::ThirtyTwoBit: fixtures::makeRuntimeHome(home, {{L"server"}, true, JvmFile::I386}); break;
    case Home::None: break;
    }
    const std::wstring runtimeKey = std::wstring(c.key) + c.subkey;
    std::vector<std::pair<std::wstring, std::wstring>> values;
    if (c.homeValue) values.emplace_back(c.homeValue, home);
    // If the home value belongs in a subkey, the runtime's own key is made with no values at all
    // and the value goes one step deeper below. Writing it to both would let a search that reads
    // the wrong key pass. The test for an empty subkey looks at its first character, so homeSubkey
    // must not be null.
    ASSERT_TRUE(keys.add(c.root, runtimeKey, c.view, *c.homeSubkey ? std::vector<std::pair<std::wstring, std::wstring>>{} : values));
    if (*c.homeSubkey) {
        ASSERT_TRUE(keys.add(c.root, runtimeKey + c.homeSubkey, c.view, values));
    }

    std::vector<SettingsEntry> settings = c.settings;
    settings.push_back({L"Class Path", L"Class Path", L"C:\\app\\app.jar"});
    app.writeSettings(settings);

    const std::wstring recordPath = records / L"launch.log";
    const Observed quiet = launch(app.executable, app.folder.path(), &runtime, std::nullopt);
    const Observed recorded = launch(app.executable, app.folder.path(), &runtime, recordPath);
    EXPECT_EQ(quiet.outcome.exitCode, 0u) << "main runs, with the runtime every case admits";
    expectSameLaunch(quiet, recorded);

    const auto lines = parseLaunchRecord(testsupport::readFile(recordPath));
    const auto runtimes = linesAbout(lines, "runtime");
    const auto rejected = std::find_if(runtimes.begin(), runtimes.end(), [&](const RecordLine& line) {
        // The key is compared by its end, so whatever the record puts in front of it, such as the
        // root, does not matter. The subkey must match as well, because the admitted runtime and
        // others on the machine have lines of their own.
        return line["subkey"] == c.subkey && line["key"].ends_with(c.key);
    });
    ASSERT_NE(rejected, runtimes.end()) << printed(lines);
    EXPECT_EQ((*rejected)["admitted"], L"no");
    EXPECT_EQ((*rejected)["reason"], testsupport::wide(c.reason)) << printed(lines);
    // The native view is the 32-bit one for the 32-bit launcher.
    EXPECT_EQ((*rejected)["view"], c.view == KEY_WOW64_32KEY || kThirtyTwoBitLauncher ? L"32-bit" : L"64-bit");

    // The runtime taken, its place in the ranking, and the rest of the way.
    const auto admitted = std::count_if(runtimes.begin(), runtimes.end(), [](const RecordLine& line) {
        return line["admitted"] == L"yes";
    });
    // Exactly one runtime may be admitted. This also requires of the test machine that no other
    // runtime is registered that the settings of the case allow; one that is would raise the count
    // and could be chosen instead.
    EXPECT_EQ(admitted, 1) << printed(lines);
    const RecordLine choice = onlyLineAbout(lines, "registry choice");
    EXPECT_EQ(choice["home"], runtime.home() + L"\\");
    // The version is recorded with four parts. The key name "21.0.7" has three, the fourth is
    // filled with 0, and the test suffix behind it leaves no trace.
    EXPECT_EQ(choice["version"], L"21.0.7.0");
    expectRecordMatchesRuntime(lines, runtime, recorded.runtime);
    const RecordLine exit = onlyLineAbout(lines, "exit");
    EXPECT_EQ(exit["code"], L"0");
    EXPECT_EQ(exit["reason"], L"main-returned");
    EXPECT_EQ(lines.back().topic, "exit") << "the exit is the last line";
}

// A std::wstring object, so that it can be joined to a literal with +, as in L"...\\11.0.2" +
// kSuffix. Two plain arrays cannot be added.
const std::wstring kSuffix = fixtures::kTestNameSuffix;

// Each entry differs from an admissible runtime in the point its reason names, so the reason
// expected is unambiguous. The case names become part of the test names, for which GoogleTest
// takes letters, digits and underscores and requires that they are unique.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RejectedRuntime,
    testing::Values(
        RejectionCase{"OutsideTheBounds", HKEY_LOCAL_MACHINE, 0, L"Software\\JavaSoft\\JDK\\", L"1.6.0_45-launchertest",
                      L"", L"JavaHome", Home::Runtime,
                      {{L"Java Runtime Environment", L"Minimum Version", L"11"}}, "outside-bounds"},
        // Only JREs are searched: the JDK key is not looked at.
        RejectionCase{"Kind", HKEY_LOCAL_MACHINE, 0, L"Software\\JavaSoft\\JDK\\", L"17.0.2-launchertest", L"",
                      L"JavaHome", Home::Runtime, {{L"Java Runtime Environment", L"JVM Source", L"only_JRE"}}, "kind"},
        // IBM runtimes need a "VM Provider" that admits them.
        RejectionCase{"Provider", HKEY_LOCAL_MACHINE, 0, L"Software\\IBM\\Java2 Runtime Environment\\",
                      L"1.8.0-launchertest", L"", L"JavaHome", Home::Runtime, {}, "provider"},
        RejectionCase{"NoHomeValue", HKEY_LOCAL_MACHINE, 0, L"Software\\JavaSoft\\JDK\\", L"17.0.3-launchertest", L"",
                      nullptr, Home::None, {}, "no-home"},
        // A key an uninstaller left behind.
        RejectionCase{"NoJvmLibraryInTheHome", HKEY_LOCAL_MACHINE, 0, L"Software\\JavaSoft\\JDK\\",
                      L"17.0.4-launchertest", L"", L"JavaHome", Home::WithoutLibrary, {}, "no-jvm-library"},
        // A per-user 32-bit runtime, seen by the 64-bit search.
        RejectionCase{"WrongArchitecturePerUser", HKEY_CURRENT_USER, 0, L"Software\\Eclipse Adoptium\\JRE\\",
                      L"17.0.5.8-launchertest", L"\\hotspot\\MSI", L"Path", Home::ThirtyTwoBit, {},
                      "wrong-architecture", true},
        // A 32-bit runtime, and no paired executable to run it.
        RejectionCase{"WrongArchitectureThirtyTwoBitView", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                      L"Software\\JavaSoft\\JRE\\", L"1.8.0_202-launchertest", L"", L"JavaHome", Home::ThirtyTwoBit,
                      {}, "wrong-architecture", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- settings, preferred versions and the dialog ----

TEST(LaunchRecord, PreferredVersionChoiceAndTheLayersOfTheSettings) {
    // By rank alone the 11.0.2 runtime would win. The setting "1.7;1.8" overrules that: nothing
    // registered here matches 1.7, its second entry matches 1.8.0_181, and so the runtime at rank
    // 2 runs. That is why both launches are given the record of "eight".
    TestApplication app{L"preferred"};
    TestRuntime eleven{testsupport::JvmVariant::Complete, mainScript()};
    TestRuntime eight{testsupport::JvmVariant::Complete, mainScript()};
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\JDK\\11.0.2" + kSuffix, 0,
                         {{L"JavaHome", eleven.home()}}));
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\Java Runtime Environment\\1.8.0_181" + kSuffix, 0,
                         {{L"JavaHome", eight.home()}}));
    // The section name with a "+" is the companion of the plain section. Its parameters have to be
    // recorded with "companion" as their layer, while the preferred versions come from the section
    // itself.
    app.writeSettings({{L"Java Runtime Environment", L"Preferred versions", L"1.7;1.8"},
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"},
                       {L"Java Runtime Environment+", L"Virtual Machine Parameters", L"-Dvisible=1"}});
    TempFolder records{L"records"};
    const std::wstring recordPath = records / L"launch.log";
    const Observed quiet = launch(app.executable, app.folder.path(), &eight, std::nullopt);
    const Observed recorded = launch(app.executable, app.folder.path(), &eight, recordPath);
    EXPECT_EQ(quiet.outcome.exitCode, 0u);
    expectSameLaunch(quiet, recorded);

    const auto lines = parseLaunchRecord(testsupport::readFile(recordPath));
    const auto ranking = linesAbout(lines, "ranking");
    ASSERT_EQ(ranking.size(), 2u) << printed(lines);
    EXPECT_EQ(ranking[0]["version"], L"11.0.2.0");
    // The underscore of "1.8.0_181" separates the fourth part, so the record has 1.8.0.181. The
    // list is ordered from the highest version down, which makes this the second line.
    EXPECT_EQ(ranking[1]["version"], L"1.8.0.181");
    const RecordLine preferred = onlyLineAbout(lines, "preferred versions");
    // Entry and rank are both counted from 1 and mean different things: the entry is the place in
    // the setting, the rank the place in the ranking. That both are 2 here is a coincidence of the
    // chosen values.
    EXPECT_EQ(preferred["entry"], L"2");
    EXPECT_EQ(preferred["text"], L"1.8");
    EXPECT_EQ(preferred["rank"], L"2");
    expectRecordMatchesRuntime(lines, eight, recorded.runtime);

    // Every setting read is there, with the layer it came from.
    const auto settings = linesAbout(lines, "setting");
    const auto setting = [&](const std::wstring& key) {
        const auto found = std::find_if(settings.begin(), settings.end(),
                                        [&](const RecordLine& line) { return line["key"] == key; });
        // A setting without a line yields an empty RecordLine instead of a dereferenced end
        // iterator, so the failure appears at the expectation that asked for it.
        return found == settings.end() ? RecordLine{} : *found;
    };
    EXPECT_EQ(setting(L"Preferred versions")["from"], L"section");
    EXPECT_EQ(setting(L"Preferred versions")["value"], L"1.7;1.8");
    EXPECT_EQ(setting(L"Virtual Machine Parameters")["from"], L"companion");
    EXPECT_EQ(setting(L"Minimum Version")["from"], L"none");
    EXPECT_EQ(setting(L"Upgrade Code")["value"], L"") << "not set here";
}

// The embedded settings and their key are not written, nor anything made of
// them; what the launcher found on its own (the library) is.
TEST(LaunchRecord, EmbeddedSettingsAndTheirKeyAreNeverWritten) {
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    TempFolder folder{L"embedded"};
    const std::wstring executable = folder / L"app.exe";
    // The settings are embedded into the executable file itself, so the test works on its own
    // copy. The built launcher, which the other tests copy too, stays unchanged.
    testsupport::copyFile(testsupport::builtLauncher(), executable);
    // The same string goes to embedSettings and into app.ini as "Upgrade Code". Both uses have to
    // stay equal for the launcher to get at the embedded settings, and the check on the licence
    // option below shows that it did.
    const std::string upgradeCode = "{7D3B0C4E-51A2-4F60-9A8E-5F601B2C3D4E}";
    testsupport::embedSettings(executable, upgradeCode, L"key text of the settings",
                               L"[Java Runtime Environment]\r\nMain Class=com/example/Main\r\n"
                               L"Minimum Version=1.0.8642\r\nMaximum Version=97531\r\nPreferred versions=86.4;97.5\r\n"
                               L"Virtual Machine Parameters=-Dlicence=HIDDEN-4711 -Xss2m\r\n"
                               L"[Class Path]\r\nClass Path=C:\\hidden\\app.jar\r\n"
                               L"[Application]\r\nCmd=--hidden-argument\r\n");
    testsupport::writeUtf16File(folder / L"app.ini", L"[Product Information]\r\nUpgrade Code=" +
                                                          testsupport::wide(upgradeCode) +
                                                          L"\r\n[Java Runtime Environment]\r\nJRE Path=" +
                                                          runtime.home() + L"\r\n[Application+]\r\nCmd=--shown\r\n");
    const std::wstring recordPath = folder / L"launch.log";
    const Observed quiet = launch(executable, folder.path(), &runtime, std::nullopt);
    const Observed recorded = launch(executable, folder.path(), &runtime, recordPath);
    EXPECT_EQ(quiet.outcome.exitCode, 0u);
    expectSameLaunch(quiet, recorded);
    // Index 1, because the class path option comes first and the parameters follow it. This check
    // matters for all the ones after it: if the embedded settings had been ignored, the record
    // would contain none of their values and prove nothing.
    EXPECT_EQ(recorded.runtime.options().at(1).text, L"-Dlicence=HIDDEN-4711") << "the embedded settings were used";

    const std::string text = testsupport::readFile(recordPath);
    // What the lines say, without their time stamps: a line written at
    // 197.5 ms holds "97.5".
    std::string said;
    std::istringstream recordLines(text);
    // Drops everything up to and including the first space. In a line without a space, find
    // returns npos, adding 1 wraps to 0, and the line is kept whole, so nothing escapes the
    // search.
    for (std::string line; std::getline(recordLines, line);) said += line.substr(line.find(' ') + 1) + "\n";
    for (const char* secret : {"HIDDEN", "hidden", "7D3B0C4E", "com/example/Main", "-Xss2m", "8642", "97531", "86.4",
                               "97.5"})
        EXPECT_EQ(said.find(secret), std::string::npos) << secret << " is in the record:\n" << text;
    const auto lines = parseLaunchRecord(text);
    for (const auto& line : linesAbout(lines, "setting")) {
        if (line["key"] == L"Upgrade Code") {
            // The record may say that there is an upgrade code, but not which. Without any code
            // the value is empty, as the test of the preferred versions expects.
            EXPECT_EQ(line["value"], L"(set)");
        }
        if (line["key"] == L"Main Class") {
            EXPECT_EQ(line["from"], L"embedded");
        }
        if (line["key"] == L"Cmd") {
            // Both layers contribute to this setting. The companion's part stands in app.ini for
            // anyone to read, so it is recorded in a fact of its own while the embedded part is
            // withheld.
            EXPECT_EQ(line["from"], L"embedded+companion");
            EXPECT_EQ(line["companion"], L"--shown");
        }
    }
    EXPECT_EQ(onlyLineAbout(lines, "main class")["name"], L"(embedded)");
    const auto requirements = onlyLineAbout(lines, "runtime requirements");
    EXPECT_EQ(requirements["minimum"], L"(embedded)");
    EXPECT_EQ(requirements["maximum"], L"(embedded)");
    for (const auto& preferred : linesAbout(lines, "preferred version")) EXPECT_EQ(preferred["text"], L"(embedded)");
    // The loop above would pass without a single line, so the number is checked too: "86.4;97.5"
    // has two entries. How many there are may be known, their text may not.
    EXPECT_EQ(linesAbout(lines, "preferred version").size(), 2u);
    for (const auto& option : linesAbout(lines, "vm option")) EXPECT_EQ(option["text"], L"(embedded)");
    // Three options: the class path and the two virtual machine parameters.
    EXPECT_EQ(linesAbout(lines, "vm option").size(), 3u);
    // "JRE Path" comes from app.ini here and not from the embedded text, so the library found
    // through it is written out. In the next test the path is embedded and the same fact is
    // withheld.
    EXPECT_EQ(onlyLineAbout(lines, "runtime chosen")["library"], runtime.jvmLibraryPath());
}

// Every setting the launcher reads is embedded, "JRE Path" among them, and
// each launch meets an error whose message would name one: a main class
// that is missing (215), a runtime folder without a library and a minimum
// version no registered runtime meets (the dialog's 207), a library that
// cannot be loaded (222). Nothing made of an embedded value reaches the
// record: not its text, nor a path, option, variable or message made of it,
// nor a flag that restates it; each message keeps its id.
TEST(LaunchRecord, NothingMadeOfEmbeddedSettingsIsWrittenWhereverItGoes) {
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};  // it has no com/hidden/MissingMain
    TempFolder folder{L"all-embedded"};
    const std::wstring executable = folder / L"app.exe";
    testsupport::copyFile(testsupport::builtLauncher(), executable);
    const std::string upgradeCode = "{6A1F9C2E-0B7D-4E35-8C21-D94A6F0E3B58}";
    const std::wstring home = runtime.home();
    // The name contains "hidden", one of the strings searched for, so any path that the launcher
    // builds from the output settings would be noticed in the record.
    const std::wstring outputFolder = folder / L"hidden-out";
    testsupport::embedSettings(
        executable, upgradeCode, L"key text of every setting",
        L"[Java Runtime Environment]\r\nMain Class=com.hidden.MissingMain\r\nJRE Path=" + home +
            L"\r\nMinimum Version=86.4.2\r\nMaximum Version=97.5.3\r\nPreferred versions=86.4.7;97.1.5\r\n"
            L"JVM Type=favor_server\r\nJVM Source=only_JDK\r\nVM Provider=favor_jrockit\r\n"
            L"Library Path=C:\\hidden-native\r\nSystem Path=C:\\hidden-tools\r\n"
            L"Virtual Machine Parameters=-Dhidden.licence=HIDDEN-4711 -Xss2m -Xmx3P\r\n"
            L"[Class Path]\r\nClass Path=C:\\hidden\\app.jar;hiddenlib\\*.jar\r\n"
            L"[Application]\r\nApplication Type=hiddentype\r\nCmd=--hidden-argument\r\nOutput File=" +
            outputFolder + L"\\out.log\r\nOutput Append=yes\r\nError File=" + outputFolder +
            L"\\err.log\r\nError Append=yes\r\nFailure Check=Yes\r\nOverride WorkingDir=Yes\r\n"
            L"Single Instance=no\r\nEmbedded Jar=Yes\r\nPair Product=C:\\hidden\\pair32.exe\r\n"
            L"Pair Return Code=Yes\r\n");
    // The process id of the test makes the product name differ between test processes that run at
    // the same time. This section is the one part of the settings that is not embedded, and the
    // check of the layers below leaves it out for that reason.
    testsupport::writeUtf16File(folder / L"app.ini", L"[Product Information]\r\nProduct Name=Withheld " +
                                                         std::to_wstring(GetCurrentProcessId()) +
                                                         L"\r\nProduct Code={withheld}\r\nUpgrade Code=" +
                                                         testsupport::wide(upgradeCode) + L"\r\n");
    testsupport::makeFolders(folder / L"hiddenlib");
    // Gives the wildcard "hiddenlib\*.jar" of the embedded class path something to match. The
    // entry that results is made of an embedded value and so belongs to what must be withheld.
    testsupport::writeFile(folder / L"hiddenlib\\lib.jar", "");
    // A registered runtime below the minimum, for the dialog's launch.
    fixtures::RegistryKeys keys;
    // Its version 17.0.9 lies below the embedded minimum 86.4.2. It is never run, but the last of
    // the three launches needs a registered runtime to reject.
    const TestRuntime registered{testsupport::JvmVariant::Complete, mainScript()};
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\JDK\\17.0.9" + kSuffix, 0,
                         {{L"JavaHome", registered.home()}}));

    // What the embedded values are and what is made of them.
    const std::vector<std::string> secrets = {
        "hidden", "HIDDEN", testsupport::utf8(home), "86.4.2", "97.5.3", "86.4.7", "97.1.5", "favor_server",
        "favor-server", "only_JDK", "favor_jrockit", "-Xss2m", "2097152", "-Xmx", "3P"};
    // Searches the raw text and then checks the parsed lines, which it returns for further checks.
    // The time stamps can stay in this time, because the versions searched for have two dots, as
    // in "97.5.3", and a time has one. Among the secrets, 2097152 is 2 * 1024 * 1024, the bytes
    // that -Xss2m amounts to.
    const auto expectWithheld = [&](const std::string& text) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " is in the record:\n" << text;
        const auto lines = parseLaunchRecord(text);
        // Every setting read that has a value has it from the embedded layer.
        for (const auto& line : linesAbout(lines, "setting"))
            if (line["section"] != L"Product Information" && line["from"] != L"none") {
                EXPECT_EQ(line["value"], L"(embedded)") << printed({line});
                // With every setting embedded, no other layer may appear. A setting with the layer
                // "none" has no value and therefore nothing to withhold.
                EXPECT_EQ(line["from"], L"embedded") << printed({line});
            }
        const RecordLine requirements = onlyLineAbout(lines, "runtime requirements");
        for (const char* fact : {"minimum", "maximum", "jvm-type", "both-kinds", "favor-jdk", "favor-jre"})
            EXPECT_EQ(requirements[fact], L"(embedded)") << fact;
        const RecordLine providers = onlyLineAbout(lines, "runtime providers");
        for (const char* fact : {"allow-sun", "favor-sun", "allow-jrockit", "favor-jrockit", "allow-ibm", "favor-ibm",
                                 "paired-executable"})
            EXPECT_EQ(providers[fact], L"(embedded)") << fact;
        return lines;
    };
    // Checks that each message hides its text and returns the ids, which stay visible. The callers
    // compare the whole list, so an additional message fails as well as a missing one.
    const auto messageIds = [](const std::vector<RecordLine>& lines) {
        for (const auto& message : linesAbout(lines, "message")) EXPECT_EQ(message["text"], L"(embedded)");
        return factOfEach(lines, "message", "id");
    };

    const std::wstring recordPath = folder / L"launch.log";
    {
        SCOPED_TRACE("a missing main class: 215");
        const Observed quiet = launch(executable, folder.path(), &runtime, std::nullopt);
        // The three launches share one record path. Removing the file first ensures that the ids
        // found afterwards come from this launch and not from the one before.
        DeleteFileW(recordPath.c_str());
        const Observed recorded = launch(executable, folder.path(), &runtime, recordPath);
        expectSameLaunch(quiet, recorded);
        ASSERT_EQ(recorded.outcome.messages.size(), 1u);
        // The setting is written with dots, the message shows the class name with slashes. The
        // user may read it; only the record holds it back.
        EXPECT_NE(recorded.outcome.messages[0].find(L"com/hidden/MissingMain"), std::wstring::npos)
            << "the user is told the name";
        EXPECT_TRUE(recorded.runtime.has("JNI_CreateJavaVM")) << "the embedded \"JRE Path\" was used";
        const auto lines = expectWithheld(testsupport::readFile(recordPath));
        EXPECT_EQ(messageIds(lines), std::vector<std::wstring>{L"215"});
        // Pairs of a topic and a fact that is derived from an embedded setting, directly or over
        // several steps: the stack size comes from -Xss2m, the library from "JRE Path".
        std::vector<std::pair<std::string, std::string>> madeOfEmbedded = {
            {"runtime chosen", "library"}, {"runtime chosen", "server-vm"}, {"runtime chosen", "ibm"},
            {"architecture check", "library"}, {"jvm library", "path"}, {"vm creation", "library"},
            {"vm thread stack", "bytes"}, {"stack size", "bytes"}, {"main class", "name"}};
        // The 32-bit launcher has no paired executable: "Pair Product" decides nothing there.
        if (!kThirtyTwoBitLauncher)
            madeOfEmbedded.insert(madeOfEmbedded.end(), {{"runtime chosen", "paired-executable"},
                                                         {"architecture check", "checked"},
                                                         {"architecture check", "32-bit"}});
        for (const auto& [topic, fact] : madeOfEmbedded) {
            std::vector<std::wstring> values;
            for (const auto& line : linesAbout(lines, topic))
                if (const auto value = line.fact(fact)) values.push_back(*value);
            // Requires that the fact occurs at all. If the launcher stopped writing it, the loop
            // over its values would have nothing to compare and would pass.
            EXPECT_FALSE(values.empty()) << topic << " " << fact << " is not in the record";
            for (const auto& value : values) EXPECT_EQ(value, L"(embedded)") << topic << " " << fact;
        }
        for (const char* topic : {"environment", "vm option", "redirection", "class path entry", "argument added"}) {
            // Only their presence is checked here. That their contents are withheld follows from
            // the search for the secrets in the whole text; without any lines that search would
            // say nothing about these topics.
            EXPECT_FALSE(linesAbout(lines, topic).empty()) << topic;
        }
    }
    {
        SCOPED_TRACE("a library that cannot be loaded: 222");
        // Overwrites the library of the runtime for good, so this launch has to come after the one
        // that ran it. The launch gets nullptr as its runtime, since a library that does not load
        // writes no record.
        testsupport::writeFile(runtime.jvmLibraryPath(), "not a library");
        DeleteFileW(recordPath.c_str());
        const Observed recorded = launch(executable, folder.path(), nullptr, recordPath);
        ASSERT_EQ(recorded.outcome.messages.size(), 1u);
        // The message shows the user the full path of the library, while messageIds requires
        // "(embedded)" for the same message in the record.
        EXPECT_NE(recorded.outcome.messages[0].find(runtime.jvmLibraryPath()), std::wstring::npos);
        EXPECT_EQ(messageIds(expectWithheld(testsupport::readFile(recordPath))), std::vector<std::wstring>{L"222"});
    }
    {
        SCOPED_TRACE("no library in the folder, and a minimum no runtime meets: the dialog's 207");
        // Asserted, because with the file still in place the launch would end in message 222
        // again. Now the embedded folder holds no library, and the search goes on to the registry.
        ASSERT_TRUE(DeleteFileW(runtime.jvmLibraryPath().c_str()));
        DeleteFileW(recordPath.c_str());
        const Observed recorded = launch(executable, folder.path(), nullptr, recordPath);
        EXPECT_EQ(recorded.outcome.missingRuntimeDialogs, 1);
        const auto lines = expectWithheld(testsupport::readFile(recordPath));
        EXPECT_EQ(messageIds(lines), std::vector<std::wstring>{L"207"});
        const auto search = linesAbout(lines, "runtime search");
        ASSERT_FALSE(search.empty());
        // The first line of the search is about the folder from "JRE Path", whose path is
        // embedded.
        EXPECT_EQ(search[0]["home"], L"(embedded)");
        EXPECT_EQ(search[0]["library"], L"(embedded)");
        bool belowTheMinimum = false;
        for (const auto& line : linesAbout(lines, "runtime"))
            belowTheMinimum |= line["subkey"] == L"17.0.9" + kSuffix && line["reason"] == L"outside-bounds";
        EXPECT_TRUE(belowTheMinimum) << "what the machine holds is still written:\n" << printed(lines);
    }
}

// The same for the settings that start a module or a jar: neither they nor
// the options, entries and helper text made of them are written.
TEST(LaunchRecord, EmbeddedStartSettingsAreNeverWritten) {
    const struct {
        const char* name;
        const wchar_t* embedded;
    } cases[] = {
        {"module", L"[Java Runtime Environment]\r\nMain Module=hidden.app/hidden.app.Main\r\n"
                   L"Module Path=hiddenmods\r\n"
                   L"Virtual Machine Parameters=--add-opens hidden.app/hidden.inner=ALL-UNNAMED\r\n"},
        {"jar", L"[Java Runtime Environment]\r\nMain Jar=hidden.jar\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testjvm::Script script;
        script.mainClass = L"hidden/app/Main";
        script.mainModule = L"hidden.app";
        // Each case has its own runtime, folder and executable, so the embedded settings of one
        // cannot take effect in the other.
        TestRuntime runtime{testsupport::JvmVariant::Complete, script};
        runtime.addModulesImage();
        TempFolder folder{L"embedded-start"};
        const std::wstring executable = folder / L"app.exe";
        testsupport::copyFile(testsupport::builtLauncher(), executable);
        // Both the module folder and the jar are made in each case, though a case refers to only
        // one of them. That keeps the set-up the same and leaves the embedded text as the only
        // difference.
        testsupport::makeFolders(folder / L"hiddenmods");
        testsupport::writeFile(folder / L"hidden.jar", "PK");
        const std::string upgradeCode = "{51A27D3B-0C4E-4F60-9A8E-5F601B2C3D4E}";
        testsupport::embedSettings(executable, upgradeCode, L"key text of the settings", c.embedded);
        testsupport::writeUtf16File(folder / L"app.ini", L"[Product Information]\r\nUpgrade Code=" +
                                                              testsupport::wide(upgradeCode) +
                                                              L"\r\n[Java Runtime Environment]\r\nJRE Path=" +
                                                              runtime.home() + L"\r\n");
        const std::wstring recordPath = folder / L"launch.log";
        const Observed recorded = launch(executable, folder.path(), &runtime, recordPath);
        EXPECT_EQ(recorded.outcome.exitCode, 0u);
        EXPECT_TRUE(recorded.runtime.mainArguments()) << "the embedded start was used";

        const std::string text = testsupport::readFile(recordPath);
        // One word is enough, since the embedded names and paths all contain "hidden". For that
        // reason no other name in this test may contain it: a folder hint or a path with that word
        // would be recorded legitimately and fail here.
        EXPECT_EQ(text.find("hidden"), std::string::npos) << "in the record:\n" << text;
        const auto lines = parseLaunchRecord(text);
        EXPECT_EQ(onlyLineAbout(lines, "main class")["name"], L"(embedded)");
        for (const auto& option : linesAbout(lines, "vm option")) EXPECT_EQ(option["text"], L"(embedded)");
        // Keeps the loop above from passing on an empty list.
        EXPECT_FALSE(linesAbout(lines, "vm option").empty());
    }
}

// Relies on the test machine having no registered runtime of version 17 or later that the settings
// admit. With one, the launcher would start it instead of showing the dialog.
TEST(LaunchRecord, NoRuntimeNamesTheDialogItsMessageAndTheExit) {
    TestApplication app{L"none"};
    app.writeSettings({{L"Java Runtime Environment", L"JVM Type", L"server"},
                       {L"Java Runtime Environment", L"Minimum Version", L"17"}});
    TempFolder records{L"records"};
    const std::wstring recordPath = records / L"launch.log";
    const Observed quiet = launch(app.executable, app.folder.path(), nullptr, std::nullopt);
    const Observed recorded = launch(app.executable, app.folder.path(), nullptr, recordPath);
    EXPECT_EQ(quiet.outcome.missingRuntimeDialogs, 1);
    expectSameLaunch(quiet, recorded);

    const auto lines = parseLaunchRecord(testsupport::readFile(recordPath));
    const RecordLine message = onlyLineAbout(lines, "message");
    EXPECT_EQ(message["id"], L"206") << "the server wording";
    // The setting says "17", the message "17.0": the text is made from the parsed version and not
    // from what was typed.
    EXPECT_NE(message["text"].find(L"minimum version 17.0"), std::wstring::npos) << printed(lines);
    EXPECT_EQ(onlyLineAbout(lines, "missing-runtime dialog")["result"], L"cancelled");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().topic, "exit");
    // The exit code is recorded as a signed number. The process itself ends with 0xFFFFFFFF, which
    // is the same 32 bits.
    EXPECT_EQ(lines.back()["code"], L"-1");
    EXPECT_EQ(lines.back()["reason"], L"no-runtime-chosen");
}

TEST(LaunchRecord, EveryMessageShownIsRecordedWithItsId) {
    // No main class: message 210 before anything else is looked at.
    TempFolder folder{L"nomain"};
    testsupport::copyFile(testsupport::builtLauncher(), folder / L"app.exe");
    testsupport::writeUtf16File(folder / L"app.ini", L"[Application]\r\nCmd=x\r\n");
    const std::wstring recordPath = folder / L"launch.log";
    const Observed quiet = launch(folder / L"app.exe", folder.path(), nullptr, std::nullopt);
    const Observed recorded = launch(folder / L"app.exe", folder.path(), nullptr, recordPath);
    expectSameLaunch(quiet, recorded);
    ASSERT_EQ(recorded.outcome.messages.size(), 1u);

    const auto lines = parseLaunchRecord(testsupport::readFile(recordPath));
    const RecordLine message = onlyLineAbout(lines, "message");
    EXPECT_EQ(message["id"], L"210");
    // The text recorded is the whole text the message box showed, compared with what was read from
    // the window of the same launch.
    EXPECT_EQ(message["text"], recorded.outcome.messages[0]);
    EXPECT_EQ(lines.back()["reason"], L"settings-not-read");
}

// ---- the single-instance channel ----

TEST(LaunchRecord, SecondInstanceNamesWhatItForwardedAndTheAnswer) {
    testjvm::Script script = e2e::applicationScript();
    script.threadMilliseconds = 120000;  // the first instance runs until the test ends it
    script.secondary = testjvm::SecondaryForm::Int;
    // The value secondaryMain returns. It travels back to the second instance and becomes its exit
    // code, and 5 can be confused neither with success nor with the -1 of a failed launch.
    script.secondaryResult = 5;
    TestRuntime runtime(testsupport::JvmVariant::Complete, script);
    e2e::AppSettings settings;
    settings.applicationLines = {L"Single Instance=yes"};
    const e2e::ApplicationFolder folder(runtime, settings);
    TempFolder records{L"records"};
    const std::wstring firstRecord = records / L"first.log";
    const std::wstring secondRecord = records / L"second.log";

    auto firstOptions = folder.launchOptions({L"first"});
    firstOptions.environment[kLaunchRecordVariable] = firstRecord;
    const testdriver::Process first = testdriver::Process::start(firstOptions);
    // Waits at most 1500 times 20 ms, 30 seconds, for main to run in the first instance. Starting
    // the second ones earlier could find a first instance that cannot take a request yet.
    for (int i = 0; i < 1500 && !runtime.record().has("main"); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(runtime.record().has("main"));

    // The quotes belong to the command line, where they hold the two words together. What is
    // forwarded is the parsed argument, so the record has: two words.
    const std::vector<std::wstring> arguments{L"doc.txt", L"\"two words\""};
    auto quietOptions = folder.launchOptions(arguments);
    quietOptions.environment[kLaunchRecordVariable] = std::nullopt;
    auto recordedOptions = folder.launchOptions(arguments);
    recordedOptions.environment[kLaunchRecordVariable] = secondRecord;
    EXPECT_EQ(testdriver::runToEnd(quietOptions, 30s), 5u);
    EXPECT_EQ(testdriver::runToEnd(recordedOptions, 30s), 5u);
    // The calls arrive in the first instance, whose runtime is the only one running, so one record
    // holds both: that of the quiet launch and that of the recorded one.
    const auto calls = runtime.record().all("secondaryMain");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fields, calls[1].fields) << "both second instances handed over the same";

    const auto lines = parseLaunchRecord(testsupport::readFile(secondRecord));
    EXPECT_EQ(onlyLineAbout(lines, "single instance")["role"], L"second-instance");
    EXPECT_EQ(factOfEach(lines, "forwarded argument", "text"), (std::vector<std::wstring>{L"doc.txt", L"two words"}));
    EXPECT_EQ(onlyLineAbout(lines, "hand-over")["result"], L"posted");
    EXPECT_EQ(onlyLineAbout(lines, "answer")["code"], L"5");
    EXPECT_TRUE(linesAbout(lines, "runtime search").empty()) << "a second instance looks for no runtime";
    EXPECT_EQ(lines.back()["code"], L"5");
    EXPECT_EQ(lines.back()["reason"], L"answer-of-the-first-instance");

    // The first instance's record names the requests it served.
    const auto firstLines = parseLaunchRecord(testsupport::readFile(firstRecord));
    EXPECT_EQ(onlyLineAbout(firstLines, "single instance")["role"], L"first-instance");
    EXPECT_EQ(factOfEach(firstLines, "secondaryMain", "form"), (std::vector<std::wstring>{L"int", L"int"}));
    EXPECT_EQ(factOfEach(firstLines, "secondaryMain", "arguments"), (std::vector<std::wstring>{L"2", L"2"}));
    EXPECT_EQ(factOfEach(firstLines, "answer", "code"), (std::vector<std::wstring>{L"5", L"5"}));
    // Its thread would go on for the rest of the 120 seconds. Terminated last, after both records
    // were read.
    first.terminate();
}

// ---- a record that cannot be written, and a variable passed on to nobody ----

TEST(LaunchRecord, UnwritableRecordPathChangesNothing) {
    const ApplicationOnItsRuntime application(L"unwritable");
    TempFolder place{L"unwritable-record"};
    // A file another program holds open without sharing it, as an editor may.
    testsupport::writeFile(place / L"locked.log", "kept\r\n");
    // A share mode of 0 makes every other attempt to open the file fail with a sharing violation
    // as long as this handle is open. The launcher meets a file that exists but cannot be opened.
    const HANDLE locked = CreateFileW((place / L"locked.log").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    // One launch without the variable serves as the standard for all the paths. It must have
    // succeeded, or four launches that fail in the same way would compare as equal.
    const Observed quiet = application.launch(std::nullopt);
    ASSERT_EQ(quiet.outcome.exitCode, 0u);

    const std::pair<const char*, std::wstring> paths[] = {
        {"a folder", place.path()},
        {"in a missing folder", place / L"missing\\launch.log"},
        {"a file held without sharing", place / L"locked.log"},
        {"a name Windows refuses", place / L"bad|name?.log"},
    };
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        expectSameLaunch(quiet, application.launch(path));
    }
    // Closed before the contents are checked: while the handle is open, reading the file from the
    // test itself would be refused too.
    CloseHandle(locked);
    EXPECT_FALSE(testsupport::fileExists(place / L"missing")) << "no folder is made for the record";
    EXPECT_EQ(testsupport::readFile(place / L"locked.log"), "kept\r\n");
}

TEST(LaunchRecord, VariableReachesNeitherTheApplicationNorThePairedExecutable) {
    // In the launcher's own process: what the VM's environment holds.
    const ApplicationOnItsRuntime application(L"passed-on");
    TempFolder records{L"records"};
    const Observed recorded = application.launch(records / L"launch.log");
    const auto environment = recorded.runtime.all("environment");
    const auto variable = std::find_if(environment.begin(), environment.end(),
                                       [](const auto& event) { return event.field(0) == kLaunchRecordVariable; });
    // The runtime reports this variable even when it is not set, as an event whose value is
    // missing. Finding the event shows that the runtime looked, and the next check that it found
    // nothing.
    ASSERT_NE(variable, environment.end());
    EXPECT_FALSE(variable->fields.at(1).has_value()) << "the VM's process still has the variable";
    for (const auto& event : environment)
        if (event.field(0) == L"QZ_JVM_PATH") {
            // Shows that the environment events do carry values when a variable is set, so the
            // missing value above means something.
            EXPECT_EQ(event.field(1), application.runtime.jvmLibraryPath());
        }

    // A 32-bit runtime, run by the paired executable: the child's environment.
    if (kThirtyTwoBitLauncher) return;  // which runs such a runtime itself
    TestApplication paired{L"paired"};
    fixtures::makeRuntimeHome(paired.folder / L"x86", {{L"client"}, true, JvmFile::I386});
    testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), paired.folder / L"app32.exe");
    paired.writeSettings({{L"Java Runtime Environment", L"JRE Path", paired.folder / L"x86"},
                          {L"Application", L"Pair Product", paired.folder / L"app32.exe"},
                          {L"Application", L"Pair Return Code", L"Yes"}});
    // The child writes its environment to the file that RECORDING_CHILD_ENVIRONMENT names. The
    // variable reaches it through the launcher, which has to pass on the rest of its environment.
    const std::wstring childEnvironment = paired.folder / L"environment.txt";
    const std::wstring pairedRecord = records / L"paired.log";
    const Observed viaChild = launch(paired.executable, paired.folder.path(), nullptr, pairedRecord,
                                     {{L"RECORDING_CHILD_ENVIRONMENT", childEnvironment}});
    EXPECT_EQ(viaChild.outcome.exitCode, 0u);
    const std::string bytes = testsupport::readFile(childEnvironment);
    ASSERT_FALSE(bytes.empty()) << "the paired executable did not run";
    // The length is given because an environment block consists of strings that each end in a null
    // character. Built from the pointer alone, the text would end after the first variable. The
    // file holds 2 bytes per character, so 100 bytes give 50 characters.
    const std::wstring block(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    // A variable that must be there comes first. It shows that the block was read correctly, and
    // without it the negative check below would also pass on unreadable bytes.
    EXPECT_NE(block.find(L"RECORDING_CHILD_ENVIRONMENT="), std::wstring::npos);
    EXPECT_EQ(block.find(L"QZ_LAUNCHER_LOG="), std::wstring::npos);

    const auto lines = parseLaunchRecord(testsupport::readFile(pairedRecord));
    EXPECT_EQ(onlyLineAbout(lines, "architecture check")["32-bit"], L"yes");
    const RecordLine pair = onlyLineAbout(lines, "paired executable");
    EXPECT_EQ(pair["path"], paired.folder / L"app32.exe");
    EXPECT_EQ(pair["started"], L"yes");
    EXPECT_EQ(lines.back()["reason"], L"paired-executable-exit-code");
}

// ---- the start-up cache ----

struct StartupCacheCase {
    // Also the name of the test case, so it has to consist of letters and digits and be unique in
    // the table.
    const char* name;
    std::string release;          // the runtime's release file; empty: none
    std::wstring setting = L"Yes";
    bool service = false;
    bool unwritableFolder = false;
    // The cache options of the first launch, as prefixes; of the second,
    // once an archive with its check file exists. Empty: none at all.
    std::vector<std::wstring> making;
    // Equal to the list before it in the Java 21 case, where the same option both maps and makes
    // the archive. In the other cases that use a cache, the last option differs.
    std::vector<std::wstring> mapping;
    const char* refusal = nullptr;  // the record's reason when none is offered
};

// Paths differ from run to run, so the options are listed as prefixes, in the order in which the
// VM gets them. Cases with empty lists expect no cache option. SettingOff alone has no refusal
// either: a cache that was not asked for gets no line in the record.
const std::vector<StartupCacheCase> kStartupCacheCases = {
    {"Java17", "JAVA_VERSION=\"17.0.15\"\n", L"Yes", false, false,
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:ArchiveClassesAtExit="},
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:SharedArchiveFile="}},
    {"Java13InAnyCase", "IMPLEMENTOR=\"x\"\nJAVA_VERSION=\"13\"\n", L"yES", false, false,
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:ArchiveClassesAtExit="},
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:SharedArchiveFile="}},
    {"Java21", "JAVA_VERSION=\"21.0.2\"\r\n", L"Yes", false, false,
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:+AutoCreateSharedArchive", L"-XX:SharedArchiveFile="},
     {L"-Xlog:cds*=off", L"-Xlog:cds*:file=\"", L"-XX:+AutoCreateSharedArchive", L"-XX:SharedArchiveFile="}},
    {"Java25", "JAVA_VERSION=\"25.0.3\"\n", L"Yes", false, false,
     {L"-Xlog:cds*=off", L"-Xlog:aot*=off", L"-Xlog:aot*=warning,cds*=warning,aot,cds:file=\"", L"-XX:AOTCacheOutput="},
     {L"-Xlog:cds*=off", L"-Xlog:aot*=off", L"-Xlog:aot*=warning,cds*=warning,aot,cds:file=\"", L"-XX:AOTCache="}},
    {"Java11", "JAVA_VERSION=\"11.0.22\"\n", L"Yes", false, false, {}, {}, "runtime-too-old"},
    {"Java8", "JAVA_VERSION=\"1.8.0_392\"\n", L"Yes", false, false, {}, {}, "runtime-too-old"},
    {"NoReleaseFile", "", L"Yes", false, false, {}, {}, "unknown-version"},
    {"ReleaseWithoutVersion", "JAVA_VERSION=\"\"\n", L"Yes", false, false, {}, {}, "unknown-version"},
    {"Service", "JAVA_VERSION=\"17.0.15\"\n", L"Yes", true, false, {}, {}, "service"},
    {"SettingOff", "JAVA_VERSION=\"17.0.15\"\n", L"No", false, false, {}, {}, nullptr},
    {"UnwritableFolder", "JAVA_VERSION=\"25.0.3\"\n", L"Yes", false, true, {}, {}, "folder-not-writable"},
};

class StartupCacheOptions : public testing::TestWithParam<StartupCacheCase> {};

// Returns the options that follow the known ones, which are therefore the ones the cache added.
// The abort and exit hooks are sorted out by name first. With the class path and -Xmx64m in
// "before" and five options left, the last three are returned.
std::vector<std::wstring> cacheOptions(const RuntimeRecord& runtime, const std::vector<std::wstring>& before) {
    std::vector<std::wstring> options;
    for (const auto& option : runtime.options())
        if (option.text != L"abort" && option.text != L"exit") options.push_back(option.text);
    EXPECT_GE(options.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), options.begin())) << "the options before stay as they were";
    return {options.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), options.size())), options.end()};
}

// The ASSERT on the sizes protects the indexing in the loop, because it leaves this function when
// they differ. The calling test goes on.
void expectPrefixes(const std::vector<std::wstring>& options, const std::vector<std::wstring>& prefixes) {
    ASSERT_EQ(options.size(), prefixes.size());
    for (std::size_t i = 0; i < options.size(); ++i)
        EXPECT_EQ(options[i].rfind(prefixes[i], 0), 0u) << testsupport::utf8(options[i]);
}

TEST_P(StartupCacheOptions, AreThoseOfTheRuntimesVersionRange) {
    const StartupCacheCase& c = GetParam();
    TestApplication app{L"cache"};
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    // The version of a runtime found through "JRE Path" is taken from this file. When the case
    // gives no text, the file is not written at all, which differs from a file without a version,
    // a case of its own.
    if (!c.release.empty()) testsupport::writeFile(runtime.home() + L"\\release", c.release);
    std::vector<SettingsEntry> entries = {{L"Java Runtime Environment", L"JRE Path", runtime.home()},
                                          {L"Class Path", L"Class Path", L"C:\\app\\app.jar"},
                                          {L"Java Runtime Environment", L"Virtual Machine Parameters", L"-Xmx64m"},
                                          {L"Java Runtime Environment", L"Startup Cache", c.setting}};
    if (c.service) entries.push_back({L"Application", L"Application Type", L"service"});
    app.writeSettings(entries);
    TempFolder local{L"localappdata"};
    TempFolder records{L"records"};
    std::wstring localAppData = local.path();
    if (c.unwritableFolder) {
        // LOCALAPPDATA names an ordinary file here. No folder can be created below a file, so the
        // cache folder cannot be made, whatever rights the account has.
        localAppData = local / L"a-file";
        testsupport::writeFile(localAppData, "not a folder");
    }
    // The options that the settings produce without a cache. They have to come first and
    // unchanged, with the semicolon the launcher puts behind the class path.
    const std::vector<std::wstring> before = {L"-Djava.class.path=C:\\app\\app.jar;", L"-Xmx64m"};

    const std::wstring firstRecord = records / L"first.log";
    const Observed first = launch(app.executable, app.folder.path(), &runtime, firstRecord,
                                  {{L"LOCALAPPDATA", localAppData}});
    EXPECT_EQ(first.outcome.exitCode, 0u);
    const auto lines = parseLaunchRecord(testsupport::readFile(firstRecord));
    const auto cacheLines = linesAbout(lines, "startup cache");
    const auto options = cacheOptions(first.runtime, before);
    if (c.making.empty()) {
        // The message is evaluated only if the expectation fails, that is when there is at least
        // one option, so front() is not called on an empty list.
        EXPECT_TRUE(options.empty()) << testsupport::utf8(options.front());
        if (c.refusal) {
            ASSERT_EQ(cacheLines.size(), 1u) << printed(lines);
            EXPECT_EQ(cacheLines[0]["used"], L"no");
            EXPECT_EQ(cacheLines[0]["reason"], testsupport::wide(c.refusal));
        } else {
            EXPECT_TRUE(cacheLines.empty()) << printed(lines);
        }
        return;
    }
    expectPrefixes(options, c.making);
    // The first line says what is to be made, the second, written at the end of the run, what came
    // of it.
    ASSERT_EQ(cacheLines.size(), 2u) << printed(lines);
    const std::wstring pending = cacheLines[0]["making"];
    const std::wstring folder = local.path() + L"\\" + app.productName + L"\\" + app.productCode + L"\\cache\\";
    EXPECT_EQ(pending.rfind(folder, 0), 0u) << testsupport::utf8(pending);
    // Splits the option behind its first "=" and puts the pending path there. The option given to
    // the VM must name exactly the file that the record announced, without quotes.
    EXPECT_EQ(options.back(), options.back().substr(0, options.back().find(L'=') + 1) + pending);
    // The test runtime writes no archive: nothing takes the final name.
    EXPECT_EQ(cacheLines[1]["made"], L"no");
    EXPECT_EQ(cacheLines[1]["reason"], L"vm-wrote-nothing");

    // An archive with its check file, as a launch that made one leaves it.
    const std::wstring stem = pending.substr(0, pending.rfind(L'-'));
    const std::wstring archive = stem + (c.making.back() == L"-XX:AOTCacheOutput=" ? L".aot" : L".jsa");
    const std::string bytes = "an archive's bytes";
    testsupport::writeFile(archive, bytes);
    // The check file holds the size and the checksum of the archive, here of 18 bytes. Both are
    // computed with the launcher's own functions, so the second launch accepts a file that is no
    // real archive; the test runtime does not read it.
    testsupport::writeFile(archive + L".check",
                           formatArchiveCheck({bytes.size(), archiveChecksum(std::span(
                                                                 reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                                 bytes.size()))}));
    const std::wstring secondRecord = records / L"second.log";
    const Observed second = launch(app.executable, app.folder.path(), &runtime, secondRecord,
                                   {{L"LOCALAPPDATA", localAppData}});
    EXPECT_EQ(second.outcome.exitCode, 0u);
    const auto mapped = cacheOptions(second.runtime, before);
    expectPrefixes(mapped, c.mapping);
    // The whole option is compared this time: the final name has to be offered, not a pending one.
    EXPECT_EQ(mapped.back(), c.mapping.back() + archive);
    const RecordLine offered = onlyLineAbout(parseLaunchRecord(testsupport::readFile(secondRecord)), "startup cache");
    EXPECT_EQ(offered["offered"], archive);
    // The order of the conditions matters. The Java 25 case also has four options for making a
    // cache, so counting them first would take it for the Java 21 mechanism.
    EXPECT_EQ(offered["mechanism"], c.making.back() == L"-XX:AOTCacheOutput=" ? L"aot-cache"
                                    : c.making.size() == 4                      ? L"auto-create-shared-archive"
                                                                                : L"dynamic-archive");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupCacheOptions, testing::ValuesIn(kStartupCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged archive that another program holds open cannot be deleted: the
// runtime is offered no cache at all rather than that file, and the launch
// once the file is free deletes it and makes a new one.
TEST(StartupCacheDamage, AnArchiveThatCannotBeDeletedIsNeverOffered) {
    TestApplication app{L"cache-held"};
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    testsupport::writeFile(runtime.home() + L"\\release", "JAVA_VERSION=\"17.0.15\"\n");
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", runtime.home()},
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"},
                       {L"Java Runtime Environment", L"Startup Cache", L"Yes"}});
    TempFolder local{L"localappdata"};
    TempFolder records{L"records"};
    // No virtual machine parameters are set in this test, so the class path is the only option
    // ahead of those of the cache.
    const std::vector<std::wstring> before = {L"-Djava.class.path=C:\\app\\app.jar;"};
    // Launches with a record of the given name, requires exit code 0, and returns what was
    // observed together with the cache lines. Each call uses its own file name, so the three
    // records stay apart.
    const auto launchRecorded = [&](const wchar_t* name) {
        const std::wstring path = records / name;
        Observed observed = launch(app.executable, app.folder.path(), &runtime, path, {{L"LOCALAPPDATA", local.path()}});
        EXPECT_EQ(observed.outcome.exitCode, 0u);
        return std::make_pair(std::move(observed), linesAbout(parseLaunchRecord(testsupport::readFile(path)),
                                                              "startup cache"));
    };

    // This launch only serves to learn the name of the archive, from which the next steps make a
    // damaged one.
    const auto [first, firstLines] = launchRecorded(L"first.log");
    ASSERT_FALSE(firstLines.empty());
    const std::wstring pending = firstLines[0]["making"];
    const std::wstring archive = pending.substr(0, pending.rfind(L'-')) + L".jsa";
    testsupport::writeFile(archive, "an archive's bytes, changed since");
    // The text written above is exactly 33 bytes long, so the size is right and only the checksum
    // is wrong. With another length, the reason expected below could be a different one.
    testsupport::writeFile(archive + L".check", formatArchiveCheck({33, 0x0123456789abcdefull}));

    {
        // Open as a program that shares no deletion.
        const HANDLE held = CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                        nullptr);
        // The handle shares reading, so the launcher can still compute the checksum and find the
        // damage, but not deletion, so its attempt to remove the file fails.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const auto [refused, refusedLines] = launchRecorded(L"held.log");
        // Closed directly after the launch and before the next ASSERT, which could leave the test
        // with the file still held.
        CloseHandle(held);
        EXPECT_TRUE(cacheOptions(refused.runtime, before).empty()) << printed(refusedLines);
        // Two lines again: the damaged archive with the failed deletion, then the decision to use
        // no cache for this launch.
        ASSERT_EQ(refusedLines.size(), 2u) << printed(refusedLines);
        EXPECT_EQ(refusedLines[0]["refused"], archive);
        EXPECT_EQ(refusedLines[0]["reason"], L"checksum-differs");
        EXPECT_EQ(refusedLines[0]["deleted"], L"no");
        EXPECT_EQ(refusedLines[1]["used"], L"no");
        EXPECT_EQ(refusedLines[1]["reason"], L"damaged-archive-not-deleted");
    }

    const auto [freed, freedLines] = launchRecorded(L"freed.log");
    ASSERT_GE(freedLines.size(), 2u) << printed(freedLines);
    EXPECT_EQ(freedLines[0]["deleted"], L"yes");
    // Cuts the 4 characters of ".jsa" to get the stem. The new pending name has to begin with it,
    // so the replacement will take the place of the damaged archive.
    EXPECT_EQ(freedLines[1]["making"].rfind(archive.substr(0, archive.size() - 4), 0), 0u) << printed(freedLines);
    EXPECT_FALSE(testsupport::fileExists(archive));
}

// A registered runtime's version is the registry entry's, whatever its
// release file says.
TEST(StartupCacheVersion, IsTheRegistryEntrysThatChoseTheRuntime) {
    TestApplication app{L"cache-registry"};
    TestRuntime runtime{testsupport::JvmVariant::Complete, mainScript()};
    // The two sources contradict each other on purpose: version 11 from this file would be refused
    // as too old, while 25.0.3 from the registry leads to the AOT cache. The mechanism in the
    // record thus tells which one was used.
    testsupport::writeFile(runtime.home() + L"\\release", "JAVA_VERSION=\"11\"\n");
    fixtures::RegistryKeys keys;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, L"Software\\JavaSoft\\JDK\\25.0.3" + kSuffix, 0,
                         {{L"JavaHome", runtime.home()}}));
    // There is no "JRE Path", so the runtime has to be found through the registry, where its
    // version comes from the name of the key.
    app.writeSettings({{L"Class Path", L"Class Path", L"C:\\app\\app.jar"},
                       {L"Java Runtime Environment", L"Startup Cache", L"Yes"}});
    TempFolder local{L"localappdata"};
    TempFolder records{L"records"};
    const std::wstring recordPath = records / L"launch.log";
    const Observed observed =
        launch(app.executable, app.folder.path(), &runtime, recordPath, {{L"LOCALAPPDATA", local.path()}});
    EXPECT_EQ(observed.outcome.exitCode, 0u);
    const auto lines = parseLaunchRecord(testsupport::readFile(recordPath));
    const auto cache = linesAbout(lines, "startup cache");
    ASSERT_FALSE(cache.empty()) << printed(lines);
    EXPECT_EQ(cache[0]["mechanism"], L"aot-cache") << printed(lines);
}

// ---- the console launcher ----

// A console launch, its streams captured, to its end.
std::optional<std::uint32_t> runConsole(const TestApplication& app, const std::wstring& recordPath) {
    // The result is optional, and an empty one equals no exit code, so a launch that yields none
    // within the 60 seconds fails the caller's comparison. CREATE_NO_WINDOW gives the program a
    // console without showing its window.
    testdriver::LaunchOptions options;
    options.executable = app.executable;
    options.workingDirectory = app.folder.path();
    options.environment[kLaunchRecordVariable] = recordPath;
    options.capturesStreams = true;
    options.creationFlags = CREATE_NO_WINDOW;
    return testdriver::runToEnd(options, std::chrono::seconds(60));
}

// The record names the form that ran, and what the console form did where
// the windowed one shows the "Java Exception" or the "JRE Not Found" dialog.
TEST(LaunchRecord, TheConsoleFormIsNamedWithWhatStandsForEachDialog) {
    TempFolder records{L"records"};
    testjvm::Script throwing = mainScript();
    throwing.end = testjvm::MainEnd::Throw;
    throwing.stackTrace = L"java.lang.Error: thrown";
    TestRuntime runtime{testsupport::JvmVariant::Complete, throwing};
    TestApplication app{L"console"};
    // Copied over the executable of the application, so the folder and the settings belong to the
    // console form now. Further down the windowed launcher is put back in the same way.
    testsupport::copyFile(testsupport::builtConsoleLauncher(), app.executable);
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", runtime.home()},
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"},
                       {L"Application", L"Failure Check", L"Yes"}});
    // 1 is the exit code for an exception in the console form. The windowed one, launched at the
    // end with the same throwing runtime, ends with 0.
    EXPECT_EQ(runConsole(app, records / L"exception.log"), 1u);
    auto lines = parseLaunchRecord(testsupport::readFile(records / L"exception.log"));
    EXPECT_EQ(onlyLineAbout(lines, "launch")["form"], L"console");
    EXPECT_EQ(onlyLineAbout(lines, "splash")["reason"], L"console");
    EXPECT_EQ(onlyLineAbout(lines, "exception")["printed-by"], L"the-vm");
    // "Failure Check" is on, which would bring up the dialog in the windowed form. The console
    // form leaves the printing to the VM and must not record a dialog.
    EXPECT_TRUE(linesAbout(lines, "exception dialog").empty()) << printed(lines);
    EXPECT_EQ(lines.back()["code"], L"1");
    EXPECT_EQ(lines.back()["reason"], L"application-exception");

    TestApplication none{L"console-none"};
    testsupport::copyFile(testsupport::builtConsoleLauncher(), none.executable);
    none.writeSettings({});
    // Like the windowed launch without a runtime, this ends with -1, and it too needs a machine on
    // which no runtime is registered that the launcher would admit.
    EXPECT_EQ(runConsole(none, records / L"none.log"), 0xFFFFFFFFu);
    lines = parseLaunchRecord(testsupport::readFile(records / L"none.log"));
    const RecordLine told = onlyLineAbout(lines, "missing runtime");
    EXPECT_EQ(told["told"], L"standard-error");
    EXPECT_EQ(told["download-address"], L"https://adoptium.net/");
    // The file the user is pointed to belongs to this application, so the path is compared with
    // the one the fixture works out for it.
    EXPECT_EQ(told["settings-file"], none.perUserSettingsFile());
    EXPECT_TRUE(linesAbout(lines, "missing-runtime dialog").empty()) << printed(lines);
    EXPECT_EQ(lines.back()["reason"], L"no-runtime-chosen");

    // The windowed launcher says so too; without "Failure Check" it goes on
    // after the exception.
    testsupport::copyFile(testsupport::builtLauncher(), app.executable);
    app.writeSettings({{L"Java Runtime Environment", L"JRE Path", runtime.home()},
                       {L"Class Path", L"Class Path", L"C:\\app\\app.jar"}});
    // The runtime still throws. The exit code 0 comes from the setting that is now absent, not
    // from a main that succeeded.
    const Observed windowed = launch(app.executable, app.folder.path(), &runtime, records / L"windowed.log");
    EXPECT_EQ(windowed.outcome.exitCode, 0u);
    lines = parseLaunchRecord(testsupport::readFile(records / L"windowed.log"));
    EXPECT_EQ(onlyLineAbout(lines, "launch")["form"], L"windowed");
}

} // namespace
