// A main module, an executable jar and the module system's options against
// every real HotSpot under /usr/lib/jvm: from the settings, through the
// launcher's option list, VM creation and main-class code, the modular
// application starts by its module, also from a runtime image made of it,
// and the jar as java -jar starts it; each case in a process of its own.
#include "scenario_runner.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace jvmtest;

constexpr int kRunPhaseFailed = 255;  // -1, as Linux keeps its low 8 bits

const std::vector<Jdk>& jdks() {
    static const std::vector<Jdk> found = installedJdks();
    return found;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

namespace fs = std::filesystem;

// Each case is an application folder with its app.ini, which the
// launcher's own steps read (jvm_scenario --settings): the settings, the
// option list, VM creation and the main class.
class RealJvmStart : public testing::TestWithParam<Jdk> {
protected:
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    std::vector<std::string> settingsLaunch(const std::string& ini, const std::vector<std::string>& more = {},
                                            const std::string& libjvm = {}) const {
        writeFile(folder / "app.ini", ini);
        return join({"--jvm", libjvm.empty() ? GetParam().libjvm : libjvm, "--settings", folder / "app.ini"}, more);
    }
    // "Main Module" with "Module Path" naming two folders, one jar in each.
    std::vector<std::string> moduleLaunch(const std::string& mainModule, const std::vector<std::string>& more = {}) const {
        for (const char* name : {"app", "greeting"}) {
            const fs::path modules = folder.path() / (std::string(name) + "-modules");
            fs::create_directories(modules);
            const std::string jar = std::string("com.example.") + name + ".jar";
            fs::copy_file(fs::path(MODULAR_JARS) / jar, modules / jar, fs::copy_options::skip_existing);
        }
        return settingsLaunch("[Java Runtime Environment]\nMain Module=" + mainModule +
                                  "\nModule Path=app-modules;greeting-modules\n",
                              more);
    }
    // The executable jar and the second jar its manifest names, in the folder.
    void copyJarApplication() const {
        fs::copy(JAR_APPLICATION, folder.path(), fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    std::vector<std::string> jarLaunch(const std::string& jar, const std::vector<std::string>& more = {}) const {
        return settingsLaunch("[Java Runtime Environment]\nMain Jar=" + jar + "\n", more);
    }
    static void expectNoMessageBox(const ScenarioResult& result) {
        EXPECT_TRUE(result.messageBoxes.empty()) << "first box: " << result.messageBoxes.front();
    }
    // Runs a tool of the build or the JDK; false, with its output added to
    // the failure, when it does not end with 0.
    [[nodiscard]] testing::AssertionResult runTool(const std::string& command) const {
        const std::string log = folder / "tool.log";
        const int status = std::system((command + " > " + log + " 2>&1").c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
        return testing::AssertionFailure() << command << "\n" << readFile(log);
    }

    TemporaryFolder folder;
};

// What main prints when the runtime has honoured the executable jar's
// manifest: its agent ran first, its Class-Path and its Add-Opens hold.
void expectManifestHonoured(const ScenarioResult& result, const std::string& arguments) {
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(result.messageBoxes.empty()) << result.error;
    EXPECT_TRUE(contains(result.output, "[app] agent ran, instrumentation=true\n")) << result.output;
    EXPECT_TRUE(contains(result.output, "[app] agent before main=true\n")) << result.output;
    EXPECT_TRUE(contains(result.output, "[app] helper from helper.jar\n")) << result.output;
    EXPECT_TRUE(contains(result.output, "[app] java.lang opened=true\n")) << result.output;
    EXPECT_TRUE(contains(result.output, "[app] arguments=" + arguments + "\n")) << result.output;
}

// The arguments as main prints them: each as its UTF-16 code units.
const std::vector<std::string> kArguments = {"doc.txt", "two words", "caf\xC3\xA9", "\xE6\x97\xA5"};
constexpr const char* kPrintedArguments =
    "[app] argument=0064 006f 0063 002e 0074 0078 0074\n"
    "[app] argument=0074 0077 006f 0020 0077 006f 0072 0064 0073\n"
    "[app] argument=0063 0061 0066 00e9\n"
    "[app] argument=65e5\n";

void expectModularApplicationRan(const ScenarioResult& result) {
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(contains(result.output, "[app] class=com.example.app.Main module=com.example.app layer=boot\n"))
        << result.output;
    EXPECT_TRUE(contains(result.output, "[app] greeting from com.example.greeting\n")) << result.output;
    EXPECT_TRUE(contains(result.output, kPrintedArguments)) << result.output;
}

// ---- a main module ----

// ‹module›, whose jar names the main class, and ‹module/class›, which names
// it itself, start the same class in the boot layer; the VM's JNI checker
// has nothing to say about the route.
TEST_P(RealJvmStart, MainModuleStartsByModuleAndByModuleAndClassWithItsArguments) {
    for (const char* mainModule : {"com.example.app", "com.example.app/com.example.app.Main"}) {
        SCOPED_TRACE(mainModule);
        const auto result = runScenario(join(moduleLaunch(mainModule, {"--option", "-Xcheck:jni", "--"}), kArguments));
        expectModularApplicationRan(result);
        expectNoMessageBox(result);
        for (const std::string* stream : {&result.output, &result.error})
            EXPECT_FALSE(contains(*stream, "WARNING")) << *stream;
    }
}

// What the java command would say on its error stream, the user sees in a
// box naming the setting's text; the launch ends with -1 and nothing hangs.
TEST_P(RealJvmStart, ModuleThatCannotStartIsReportedAndEndsWithMinusOne) {
    const struct {
        const char* mainModule;
        const char* printed;  // by the VM or its helper, on the error or output stream
    } cases[] = {
        {"com.example.missing", "Module com.example.missing not found"},
        {"com.example.greeting", "module com.example.greeting does not have a ModuleMainClass attribute"},
        {"com.example.app/com.example.greeting.Greeting",
         "Could not find or load main class com.example.greeting.Greeting in module com.example.app"},
        {"com.example.app/com.example.app.Absent",
         "Could not find or load main class com.example.app.Absent in module com.example.app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainModule);
        const auto result = runScenario(moduleLaunch(c.mainModule));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, kRunPhaseFailed) << result.error;
        EXPECT_EQ(result.messageBoxes,
                  std::vector<std::string>{"Failed to load Main Class: " + std::string(c.mainModule) + ".\n"});
        EXPECT_TRUE(contains(result.error + result.output, c.printed)) << result.error << result.output;
        EXPECT_FALSE(contains(result.output, "[app]")) << result.output;
    }
}

// A single-instance request looks for secondaryMain in the class the helper
// loaded from the module, by that class's name.
TEST_P(RealJvmStart, SecondaryMainIsFoundInTheModulesClass) {
    const auto result = runScenario(moduleLaunch("com.example.app", {"--dispatches", "1", "--forward", "x"}));
    EXPECT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(contains(result.output, "[scenario] dispatches=1 served=1 answers=1 answer=0")) << result.output;
    EXPECT_TRUE(contains(result.output, "[app] secondaryMain arguments=1")) << result.output;
}

// The runtime made by jlink of the application holds its modules: started
// from that image's own library, without a module path.
TEST_P(RealJvmStart, RuntimeImageMadeOfTheApplicationStartsItsModule) {
    const fs::path home = fs::path(GetParam().libjvm).parent_path().parent_path().parent_path();
    const std::string image = folder / "image";
    ASSERT_TRUE(runTool((home / "bin" / "jlink").string() + " --module-path " + MODULAR_JARS +
                        " --add-modules com.example.app --output " + image));
    const std::string library = image + "/lib/server/libjvm.so";
    ASSERT_TRUE(fs::exists(library));

    const auto result = runScenario(join(
        settingsLaunch("[Java Runtime Environment]\nMain Module=com.example.app\n", {"--"}, library), kArguments));
    expectModularApplicationRan(result);
    expectNoMessageBox(result);
    EXPECT_TRUE(contains(result.output, "[app] java.home=" + image + "\n")) << result.output;
}

// ---- an executable jar ----

// The helper in its jar mode reads the manifest as java -jar does: its
// Launcher-Agent-Class runs before main, its Class-Path brings the second
// jar, its Add-Opens opens java.lang, and (from Java 22) its
// Enable-Native-Access lets main call a restricted method without a
// warning. The same jar started by its class name gets none of that but the
// class path, which the class loader reads itself.
TEST_P(RealJvmStart, ExecutableJarStartsAsJavaJarStartsIt) {
    ASSERT_GT(GetParam().feature, 0) << "no JAVA_VERSION in the release file of " << GetParam().libjvm;
    copyJarApplication();
    const auto result = runScenario(jarLaunch("app.jar", {"--", "a", "b c"}));
    expectManifestHonoured(result, "a|b c");
    EXPECT_TRUE(contains(result.output, "[app] restricted method called\n")) << result.output;
    EXPECT_FALSE(contains(result.error, "restricted method")) << result.error;

    const auto byClass =
        runScenario(settingsLaunch("[Java Runtime Environment]\nMain Class=jarapp.Main\n[Class Path]\nClass Path=app.jar\n"));
    EXPECT_EQ(byClass.exitCode, 0) << byClass.error;
    EXPECT_FALSE(contains(byClass.output, "[app] agent ran")) << byClass.output;
    EXPECT_TRUE(contains(byClass.output, "[app] helper from helper.jar\n")) << byClass.output;
    EXPECT_TRUE(contains(byClass.output, "[app] java.lang opened=false")) << byClass.output;
    if (GetParam().feature >= 22) {
        EXPECT_TRUE(contains(byClass.error, "WARNING: A restricted method in java.lang.System has been called"))
            << byClass.error;
    }
}

// The branding tool puts the jar behind the executable's image; without
// "Main Class" the executable is started as that jar, its manifest read
// from the executable, its Class-Path taken beside it.
TEST_P(RealJvmStart, ExecutableThatCarriesTheJarStartsAsThatJar) {
    ASSERT_TRUE(runTool(std::string(BRAND_TOOL) + " --launcher " + BRAND_SAMPLE_IMAGE + " --output " +
                        (folder / "viewer.exe") + " --jar " + JAR_APPLICATION "/app.jar"));
    copyJarApplication();
    fs::remove(folder.path() / "app.jar");
    expectManifestHonoured(runScenario(jarLaunch("viewer.exe", {"--", "x"})), "x");
}

TEST_P(RealJvmStart, JarThatCannotStartIsReportedAndEndsWithMinusOne) {
    copyJarApplication();
    // Each named by where it was looked for: the launcher's folder, the
    // application's.
    const struct {
        std::string jar;
        const char* printed;
    } cases[] = {
        {"missing.jar", "An unexpected error occurred while trying to open file "},
        {"helper.jar", "no main manifest attribute, in "},
    };
    fs::copy_file(folder.path() / "lib" / "helper.jar", folder.path() / "helper.jar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jar);
        const auto result = runScenario(jarLaunch(c.jar));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, kRunPhaseFailed) << result.error;
        EXPECT_EQ(result.messageBoxes, std::vector<std::string>{"Failed to load Main Class: " + (folder / c.jar) + ".\n"});
        EXPECT_TRUE(contains(result.error, c.printed + (folder / c.jar))) << result.error;
    }
}

// ---- the module system's options in "Virtual Machine Parameters" ----

// The VM takes "--add-opens=X" only; the two-token form of the java command
// reaches it joined, and either opens java.lang to the application.
TEST_P(RealJvmStart, AddOpensInVirtualMachineParametersTakesEffectInEitherForm) {
    copyJarApplication();
    for (const char* parameters : {"--add-opens=java.base/java.lang=ALL-UNNAMED -Dx=1",
                                   "--add-opens java.base/java.lang=ALL-UNNAMED -Dx=1"}) {
        SCOPED_TRACE(parameters);
        const auto result = runScenario(settingsLaunch(
            "[Java Runtime Environment]\nMain Class=jarapp.Main\nVirtual Machine Parameters=" + std::string(parameters) +
            "\n[Class Path]\nClass Path=app.jar\n"));
        EXPECT_EQ(result.exitCode, 0) << result.error;
        expectNoMessageBox(result);
        EXPECT_TRUE(contains(result.output, "[app] java.lang opened=true\n")) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Installed, RealJvmStart, testing::ValuesIn(jdks()),
                         [](const testing::TestParamInfo<Jdk>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealJvmStart);  // InstalledJdks fails loudly instead

} // namespace
