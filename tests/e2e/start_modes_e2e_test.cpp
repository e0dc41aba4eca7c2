// The real launcher starting a main module, an executable jar and the
// executable itself as its jar, with the test runtime: the options the VM
// receives (--module-path=, -Djdk.module.main=, the jar first on the class
// path), the helper's mode and text, which settings may then leave "Main
// Class" empty, what the user is told when the start fails, and the module
// system's options written as the java command takes them.
#include "e2e/launched_application.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using e2e::AppSettings;
using e2e::ApplicationFolder;
using testjvm::Script;
using testsupport::RecordedOption;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;

// The script of a modular application: the module com.example.app holds
// com/example/App and names it as its main class.
Script modularScript() {
    Script script = e2e::applicationScript();
    script.mainModule = L"com.example.app";
    return script;
}

// One launch of an application folder on a runtime of Java 9 or later.
struct Launch {
    explicit Launch(const AppSettings& settings, const Script& script = modularScript(), bool modular = true)
        : runtime(testsupport::JvmVariant::Complete, script), application(runtime, settings) {
        if (modular) runtime.addModulesImage();
    }

    e2e::LaunchOutcome run(const std::vector<std::wstring>& arguments = {}) {
        return e2e::runAnsweringBoxes(application.launchOptions(arguments));
    }
    [[nodiscard]] RuntimeRecord record() const { return runtime.record(); }
    [[nodiscard]] std::wstring inApplication(const std::wstring& name) const { return application.path() + L"\\" + name; }

    TestRuntime runtime;
    ApplicationFolder application;
};

// The options up to "abort", which the launcher adds itself.
std::vector<std::wstring> settingOptions(const RuntimeRecord& record) {
    std::vector<std::wstring> options;
    for (const RecordedOption& option : record.options()) {
        if (option.text == L"abort") break;
        options.push_back(option.text);
    }
    return options;
}

// The helper's call as the test runtime received it: the mode, the text and
// what came of it.
std::wstring helperCall(const RuntimeRecord& record) {
    const auto call = record.first("checkAndLoadMain");
    return call ? call->field(1) + L" " + call->field(2) + L" " + call->field(3) : L"(not asked)";
}

void expectNoMisuse(const RuntimeRecord& record) {
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
}

// ---- a main module ----

// As java --module-path … -m …: the module path's entries resolved as class
// path entries are, one option; the module as the boot layer's root; the
// helper in mode 3 with the setting's text. No class path is needed.
TEST(MainModule, ReachesTheVmAsJavaDashMAndItsHelperInModuleMode) {
    for (const std::wstring mainModule : {L"com.example.app", L"com.example.app/com.example.App"}) {
        SCOPED_TRACE(testsupport::utf8(mainModule));
        AppSettings settings;
        settings.mainClass = L"";
        settings.classPath = L"";
        settings.runtimeLines = {L"Main Module=" + mainModule, L"Module Path=mods;lib\\*.jar;D:\\shared\\mods"};
        Launch launch(settings);
        testsupport::makeFolders(launch.inApplication(L"mods"));
        testsupport::writeFile(launch.inApplication(L"lib\\greeting.jar"), "PK");
        const auto outcome = launch.run({L"doc.txt", L"\u65E5\u672C"});
        EXPECT_EQ(outcome.exitCode, 0u);
        EXPECT_TRUE(outcome.boxes.empty()) << testsupport::utf8(outcome.boxes.front().text);

        const auto record = launch.record();
        const std::vector<std::wstring> expected = {
            L"--module-path=" + launch.inApplication(L"mods") + L";" + launch.inApplication(L"lib\\greeting.jar") +
                L";D:\\shared\\mods",
            L"-Djdk.module.main=com.example.app"};
        EXPECT_EQ(settingOptions(record), expected);
        EXPECT_EQ(helperCall(record), L"3 " + mainModule + L" found");
        EXPECT_FALSE(record.has("Class.forName")) << "the helper alone finds a module's class";
        const std::vector<std::optional<std::wstring>> arguments = {L"doc.txt", L"\u65E5\u672C"};
        EXPECT_EQ(record.mainArguments(), arguments);
        expectNoMisuse(record);
    }
}

TEST(MainModule, TakesTheClassPathBesideTheModulePath) {
    AppSettings settings;
    settings.mainClass = L"com.example.Ignored";
    settings.classPath = L"C:\\app\\legacy.jar";
    settings.runtimeLines = {L"Main Module=com.example.app", L"Module Path=C:\\app\\mods",
                             L"Virtual Machine Parameters=-Xmx64m"};
    Launch launch(settings);
    EXPECT_EQ(launch.run().exitCode, 0u);
    const std::vector<std::wstring> expected = {L"-Djava.class.path=C:\\app\\legacy.jar;",
                                                L"--module-path=C:\\app\\mods", L"-Djdk.module.main=com.example.app",
                                                L"-Xmx64m"};
    EXPECT_EQ(settingOptions(launch.record()), expected);
}

// What would end the java command with a line on its error stream ends the
// launch with a box naming the setting's text, and -1: the VM's abort while
// it resolves the boot layer, and the helper's own exit.
struct ModuleFailure {
    const char* name;
    const wchar_t* mainModule;
    bool moduleNamesMainClass;
    const char* endsIn;  // the test runtime's event
};

class MainModuleThatCannotStart : public testing::TestWithParam<ModuleFailure> {};

TEST_P(MainModuleThatCannotStart, IsReportedAndEndsWithMinusOne) {
    Script script = modularScript();
    script.helper = testjvm::HelperMode::ExitOnFailure;
    script.moduleNamesMainClass = GetParam().moduleNamesMainClass;
    AppSettings settings;
    settings.mainClass = L"";
    settings.runtimeLines = {std::wstring(L"Main Module=") + GetParam().mainModule, L"Module Path=mods"};
    Launch launch(settings, script);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, std::wstring(L"Failed to load Main Class: ") + GetParam().mainModule + L".\n");
    const auto record = launch.record();
    EXPECT_TRUE(record.has(GetParam().endsIn));
    EXPECT_FALSE(record.mainArguments());
    EXPECT_FALSE(record.has("abort-hook-returned")) << "the hook ends the process itself";
    EXPECT_FALSE(record.has("exit-hook-returned"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainModuleThatCannotStart,
    testing::Values(ModuleFailure{"MissingModule", L"com.example.missing", true, "boot-layer-failed"},
                    ModuleFailure{"ModuleWithoutMainClass", L"com.example.app", false, "exit-hook"},
                    ModuleFailure{"ClassOutsideTheModule", L"com.example.app/com.example.Other", true, "exit-hook"}),
    [](const auto& info) { return std::string(info.param.name); });

// A runtime of Java 8 has no lib\modules, its VM would refuse the options and
// its helper has no module mode: the user is told which setting needs which
// release, before the JVM library is even loaded.
TEST(ModuleSettings, OnARuntimeBeforeJava9AreRefusedByName) {
    const struct {
        std::vector<std::wstring> runtimeLines;
        const wchar_t* mainClass;
        const wchar_t* setting;
    } cases[] = {{{L"Main Module=com.example.app"}, L"", L"Main Module"},
                 {{L"Module Path=mods"}, L"com.example.App", L"Module Path"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::utf8(c.setting));
        AppSettings settings;
        settings.mainClass = c.mainClass;
        settings.runtimeLines = c.runtimeLines;
        Launch launch(settings, modularScript(), false);
        const auto outcome = launch.run();
        EXPECT_EQ(outcome.exitCode, kMinusOne);
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_EQ(outcome.boxes[0].text, std::wstring(L"The Java runtime is too old: the setting \"") + c.setting +
                                             L"\" needs Java 9 or later.\n");
        EXPECT_FALSE(launch.record().has("load")) << "the JVM library is not loaded";
    }
}

// A runtime without the launcher helper cannot start a module or a jar.
TEST(ModuleSettings, OnARuntimeWithoutTheHelperAreRefusedByName) {
    Script script = modularScript();
    script.helper = testjvm::HelperMode::Missing;
    AppSettings settings;
    settings.mainClass = L"";
    settings.runtimeLines = {L"Main Module=com.example.app"};
    Launch launch(settings, script);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"The Java runtime is too old: the setting \"Main Module\" needs Java 9 or later.\n");
    EXPECT_FALSE(launch.record().mainArguments());
}

// ---- an executable jar ----

// As java -jar: the jar first on the class path, the helper in mode 2 with
// its full path, which it opens to read the manifest. "Embedded Jar" and
// "Class Path" follow it.
TEST(MainJar, IsTheClassPathsFirstEntryAndTheHelpersJar) {
    AppSettings settings;
    settings.mainClass = L"com.example.NotThisOne";
    settings.classPath = L"C:\\app\\more.jar";
    settings.runtimeLines = {L"Main Jar=lib\\app-*.jar"};
    settings.applicationLines = {L"Embedded Jar=yes"};
    Launch launch(settings, e2e::applicationScript());
    testsupport::writeFile(launch.inApplication(L"lib\\app-2.1.jar"), "PK");
    const auto outcome = launch.run({L"x"});
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());

    const auto record = launch.record();
    const std::wstring jar = launch.inApplication(L"lib\\app-2.1.jar");
    const std::vector<std::wstring> expected = {
        L"-Djava.class.path=" + jar + L";" + launch.application.executable() + L";C:\\app\\more.jar;"};
    EXPECT_EQ(settingOptions(record), expected);
    EXPECT_EQ(helperCall(record), L"2 " + jar + L" found");
    ASSERT_TRUE(record.first("jar"));
    EXPECT_EQ(record.first("jar")->field(1), L"opened");
    EXPECT_TRUE(record.mainArguments());
    expectNoMisuse(record);
}

// A jar that is not there, or whose manifest names no class: the helper
// gives up as the JDK's does, and the user is told which jar.
TEST(MainJar, ThatCannotStartIsReportedAndEndsWithMinusOne) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "a jar without Main-Class" : "no such jar");
        Script script = e2e::applicationScript();
        script.helper = testjvm::HelperMode::ExitOnFailure;
        script.jarNamesMainClass = false;
        AppSettings settings;
        settings.mainClass = L"";
        settings.classPath = L"";
        settings.runtimeLines = {L"Main Jar=app.jar"};
        Launch launch(settings, script);
        if (present) testsupport::writeFile(launch.inApplication(L"app.jar"), "PK");
        const auto outcome = launch.run();
        EXPECT_EQ(outcome.exitCode, kMinusOne);
        ASSERT_EQ(outcome.boxes.size(), 1u);
        EXPECT_EQ(outcome.boxes[0].text, L"Failed to load Main Class: " + launch.inApplication(L"app.jar") + L".\n");
        EXPECT_EQ(helperCall(launch.record()), L"2 " + launch.inApplication(L"app.jar") +
                                                  (present ? L" no Main-Class" : L" not opened"));
    }
}

// Without "Main Class", "Main Module" and "Main Jar", an executable that
// carries its jar ("Embedded Jar") is started as that jar.
TEST(EmbeddedJar, WithoutAMainClassTheExecutableIsTheJar) {
    AppSettings settings;
    settings.mainClass = L"";
    settings.classPath = L"";
    settings.applicationLines = {L"Embedded Jar=Yes"};
    Launch launch(settings, e2e::applicationScript());
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_TRUE(outcome.boxes.empty());
    const auto record = launch.record();
    const std::wstring executable = launch.application.executable();
    EXPECT_EQ(settingOptions(record), std::vector<std::wstring>{L"-Djava.class.path=" + executable + L";"});
    EXPECT_EQ(helperCall(record), L"2 " + executable + L" found");
    EXPECT_TRUE(record.mainArguments());
}

// Nothing that names a start: message 210, as before, and no VM.
TEST(StartSettings, NoneOfThemGivesMessage210) {
    AppSettings settings;
    settings.mainClass = L"";
    settings.runtimeLines = {L"Module Path=mods"};
    settings.applicationLines = {L"Embedded Jar=No"};
    Launch launch(settings);
    const auto outcome = launch.run();
    EXPECT_EQ(outcome.exitCode, kMinusOne);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, L"Main class was not specified in INI file.");
    EXPECT_FALSE(launch.record().has("load"));
}

// ---- the module system's options in "Virtual Machine Parameters" ----

TEST(ModuleOptionsInVmParameters, ReachTheVmAsItTakesThemWhenWrittenAsJavaTakesThem) {
    AppSettings settings;
    settings.runtimeLines = {
        L"Virtual Machine Parameters=--add-opens java.base/java.lang=ALL-UNNAMED "
        L"--add-exports=java.base/sun.nio.ch=ALL-UNNAMED --enable-native-access ALL-UNNAMED "
        L"--add-modules \"java.sql,java.xml\" --limit-modules=java.base,java.sql -Xmx64m --add-opens"};
    Launch launch(settings, e2e::applicationScript());
    EXPECT_EQ(launch.run().exitCode, 0u);
    const std::vector<std::wstring> expected = {L"-Djava.class.path=C:\\app\\app.jar;",
                                                L"--add-opens=java.base/java.lang=ALL-UNNAMED",
                                                L"--add-exports=java.base/sun.nio.ch=ALL-UNNAMED",
                                                L"--enable-native-access=ALL-UNNAMED",
                                                L"--add-modules=java.sql,java.xml",
                                                L"--limit-modules=java.base,java.sql",
                                                L"-Xmx64m",
                                                L"--add-opens"};
    EXPECT_EQ(settingOptions(launch.record()), expected);
}

} // namespace
