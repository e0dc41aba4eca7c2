// Reading the settings into the launcher: every key readSettings reads, its
// comparison, and where "JRE Path" comes from. The files are real: on
// Windows they are read through the profile functions.
#include "config/settings_switches.h"
#include "core/launcher.h"
#include "platform/environment.h"
#include "platform/text.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::wstring kRuntime = L"Java Runtime Environment";
const std::wstring kApplication = L"Application";

// Joins the names whose flag is on with single spaces, in the order given, so a set of flags
// compares as one string. For example jdk off, jre on and both on gives "jre both"; with no flag
// on the result is "none", not an empty string.
std::string flags(std::initializer_list<std::pair<const char*, bool>> named) {
    std::string out;
    for (const auto& [name, on] : named) {
        if (!on) continue;
        if (!out.empty()) out += ' ';
        out += name;
    }
    return out.empty() ? "none" : out;
}

std::string versionText(const RuntimeVersion& v) {
    std::string out;
    for (const auto part : v.parts) {
        if (!out.empty()) out += '.';
        out += std::to_string(part);
    }
    out += " count ";
    out += std::to_string(v.count);
    return out;
}

// An application folder with app.exe and app.ini, and APPDATA pointing into
// it for the per-user file.
class ReadSettings : public testing::Test {
protected:
    // The member initialisers have run by now, so savedAppData already holds the value this call
    // replaces. If the assertion fails, googletest skips the test body but still calls TearDown.
    void SetUp() override { ASSERT_TRUE(platform::setEnvironmentVariable(L"APPDATA", appData)); }
    void TearDown() override {
        // The environment belongs to the whole process, so without this a later test would look
        // for per-user files under this test's folder.
        if (savedAppData) (void)platform::setEnvironmentVariable(L"APPDATA", *savedAppData);
    }

    // Both kinds of settings file, the one beside the executable and the per-user one, are written
    // through here, so tests give wide text and the file holds ANSI bytes.
    static void writeIni(const std::wstring& path, const std::wstring& text) {
        portable::writeBytes(path, platform::toThreadAnsi(text));
    }
    // Writes app.ini and reads it into a new launcher.
    bool read(const std::wstring& text) {
        writeIni(ini, text);
        // A new launcher for every call keeps fields from an earlier read out of the next one,
        // which matters to tests that call this in a loop. It also discards values a test has
        // preset and leaves references to the old launcher dangling.
        launcher = std::make_unique<Launcher>();
        // False means that the settings name nothing to start; callers either assert on the result
        // or expect that failure.
        return launcher->readSettingsFrom(exe, ini);
    }
    // A file with one key, and a main class from the companion section so
    // that no section is given twice.
    void readOne(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
        // The main class is needed for the read to succeed, whatever key is under test.
        // ASSERT_TRUE leaves this function but not its caller, so after a failure observe still
        // goes on to look at the launcher, with the test already marked as failed.
        ASSERT_TRUE(read(L"[" + section + L"]\r\n" + key + L"=" + value + L"\r\n[Java Runtime Environment+]\r\nMain Class=a.B\r\n"));
    }

    // Taken during construction, before SetUp changes the variable; it is empty when APPDATA was
    // not set.
    std::optional<std::wstring> savedAppData = platform::environmentVariable(L"APPDATA");
    // Members are initialised in the order they are declared, so the folder has to stand above the
    // three paths built from it. Destruction runs the other way round, so the launcher goes before
    // the folder does.
    portable::TemporaryFolder folder{L"model"};
    std::wstring appData = folder / L"appdata";
    std::wstring exe = folder / L"app.exe";
    std::wstring ini = folder / L"app.ini";
    // Present from the start so that a test can preset fields and call readSettingsFrom itself;
    // read replaces it.
    std::unique_ptr<Launcher> launcher = std::make_unique<Launcher>();
};

// ---- switches and keywords ----

struct SwitchCase {
    // The section readOne writes the key into. It has no effect for the five keys that observe
    // hands straight to a comparison function.
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    // The outcome in the text form observe returns, so that switches, versions and sets of flags
    // fit in one table.
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SwitchCase. The values go through PrintToString because a narrow stream does not print wide text
// as characters.
void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::wstring(c.key)) << " = " << testing::PrintToString(std::wstring(c.value));
}

class SettingsSwitches : public ReadSettings, public testing::WithParamInterface<SwitchCase> {
protected:
    // What the value turns into: a field filled by readSettings, or, for the
    // keys other steps read, the comparison those steps use.
    std::string observe(const SwitchCase& c) {
        const std::wstring key = c.key;
        const std::wstring value = c.value;
        // No file is written for these keys or for the next two: the value goes directly to the
        // comparison. This group accepts lower-case "yes" alone, so "Yes" gives "off".
        if (key == L"Single Instance" || key == L"Output Append" || key == L"Error Append")
            return isLowerCaseYes(value) ? "on" : "off";
        // These two accept any letter case, so "YES" gives "on", but the whole word is needed: "y"
        // gives "off".
        if (key == L"Embedded Jar" || key == L"Preffer Native Splash Screen")
            return isYesInAnyCase(value) ? "on" : "off";

        readOne(c.section, key, value);
        // Must come after readOne, which replaces the launcher; a reference taken earlier would
        // point to a destroyed object.
        const Launcher& l = *launcher;
        if (key == L"Application Type") return l.isService.value ? "on" : "off";
        if (key == L"Failure Check") return l.failureCheck.value ? "on" : "off";
        if (key == L"Override WorkingDir") return l.overrideWorkingDir ? "on" : "off";
        if (key == L"Pair Return Code") return l.waitForPairedExecutable.value ? "on" : "off";
        if (key == L"Minimum Version") return versionText(l.minimumVersion.value);
        if (key == L"Maximum Version") return versionText(l.maximumVersion.value);
        // Every value other than the two named ones ends as "default", so "client" and the wrongly
        // capitalised "Server" look the same here.
        if (key == L"JVM Type")
            return l.jvmType.value == JvmType::Server ? "server" : l.jvmType.value == JvmType::FavorServer ? "favor_server" : "default";
        // The three flags are shown together because one word sets a combination of them:
        // "favor_JRE" gives "jre both", while "only_JRE" gives "jre".
        if (key == L"JVM Source")
            return flags({{"jdk", l.favorJdk.value}, {"jre", l.favorJre.value}, {"both", l.searchBothKinds.value}});
        // Which providers are allowed and which is favored are separate sets. "ibm" narrows both
        // to one, "favor_ibm" allows all three and favors one, and "any" allows all three and
        // favors none.
        if (key == L"VM Provider")
        {
            std::string text = "allow ";
            text += flags({{"sun", l.allowSun.value}, {"jrockit", l.allowJRockit.value}, {"ibm", l.allowIbm.value}});
            text += " / favor ";
            text += flags({{"sun", l.favorSun.value}, {"jrockit", l.favorJRockit.value}, {"ibm", l.favorIbm.value}});
            return text;
        }
        // A key added to the table needs a branch above. This failure does not stop the test, so
        // the empty string is returned and compared as well.
        ADD_FAILURE() << "no observer for this key";
        return {};
    }
};

// The left side is a std::string, so the characters are compared and not the address of the
// expected literal.
TEST_P(SettingsSwitches, ValueTurnsIntoTheField) { EXPECT_EQ(observe(GetParam()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsSwitches,
    testing::Values(
        // Exact, case-sensitive words.
        SwitchCase{L"Application", L"Application Type", L"service", "on"},
        SwitchCase{L"Application", L"Application Type", L"Service", "off"},
        SwitchCase{L"Application", L"Application Type", L"SERVICE", "off"},
        SwitchCase{L"Application", L"Application Type", L"", "off"},
        SwitchCase{L"Application", L"Single Instance", L"yes", "on"},
        SwitchCase{L"Application", L"Single Instance", L"Yes", "off"},
        SwitchCase{L"Application", L"Single Instance", L"YES", "off"},
        SwitchCase{L"Application", L"Output Append", L"yes", "on"},
        SwitchCase{L"Application", L"Output Append", L"Yes", "off"},
        SwitchCase{L"Application", L"Error Append", L"Yes", "off"},
        SwitchCase{L"Application", L"Error Append", L"yes", "on"},
        SwitchCase{L"Java Runtime Environment", L"JVM Type", L"server", "server"},
        SwitchCase{L"Java Runtime Environment", L"JVM Type", L"Server", "default"},
        SwitchCase{L"Java Runtime Environment", L"JVM Type", L"favor_server", "favor_server"},
        SwitchCase{L"Java Runtime Environment", L"JVM Type", L"FAVOR_SERVER", "default"},
        SwitchCase{L"Java Runtime Environment", L"JVM Type", L"client", "default"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"", "jdk jre both"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"favor_JRE", "jre both"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"favor_JDK", "jdk both"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"only_JDK", "jdk"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"only_JRE", "jre"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"Only_JDK", "none"},
        SwitchCase{L"Java Runtime Environment", L"JVM Source", L"favor_jre", "none"},
        SwitchCase{L"Java Runtime Environment", L"Minimum Version", L"any", "0.0.0.0 count 4"},
        SwitchCase{L"Java Runtime Environment", L"Minimum Version", L"ANY", "0.0.0.0 count 0"},
        SwitchCase{L"Java Runtime Environment", L"Minimum Version", L"1.8", "1.8.0.0 count 2"},
        SwitchCase{L"Java Runtime Environment", L"Minimum Version", L"", "0.0.0.0 count 0"},
        SwitchCase{L"Java Runtime Environment", L"Maximum Version", L"any", "65535.65535.65535.65535 count 4"},
        SwitchCase{L"Java Runtime Environment", L"Maximum Version", L"Any", "0.0.0.0 count 0"},
        SwitchCase{L"Java Runtime Environment", L"Maximum Version", L"1.8", "1.8.65535.65535 count 2"},
        SwitchCase{L"Java Runtime Environment", L"Maximum Version", L"", "0.0.0.0 count 0"},
        SwitchCase{L"Java Runtime Environment", L"Maximum Version", L"99999999999", "0.0.0.0 count 0"},
        // "Yes" in any letter case.
        SwitchCase{L"Application", L"Failure Check", L"YES", "on"},
        SwitchCase{L"Application", L"Failure Check", L"yes", "on"},
        SwitchCase{L"Application", L"Failure Check", L"Yes", "on"},
        SwitchCase{L"Application", L"Failure Check", L"no", "off"},
        SwitchCase{L"Application", L"Failure Check", L"Yess", "off"},
        SwitchCase{L"Application", L"Failure Check", L"", "off"},
        SwitchCase{L"Application", L"Override WorkingDir", L"yEs", "on"},
        SwitchCase{L"Application", L"Override WorkingDir", L"true", "off"},
        SwitchCase{L"Application", L"Pair Return Code", L"Yes", "on"},
        SwitchCase{L"Application", L"Pair Return Code", L"1", "off"},
        SwitchCase{L"Application", L"Embedded Jar", L"YES", "on"},
        SwitchCase{L"Application", L"Embedded Jar", L"y", "off"},
        SwitchCase{L"Display", L"Preffer Native Splash Screen", L"yes", "on"},
        SwitchCase{L"Display", L"Preffer Native Splash Screen", L"\u0130es", "off"},  // only A to Z fold
        // "VM Provider" words, case-insensitive.
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"", "allow sun / favor sun"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"jrockit", "allow jrockit / favor jrockit"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"JRockit", "allow jrockit / favor jrockit"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"ibm", "allow ibm / favor ibm"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"favor_sun", "allow sun jrockit ibm / favor sun"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"Favor_JRockit",
                   "allow sun jrockit ibm / favor jrockit"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"FAVOR_IBM", "allow sun jrockit ibm / favor ibm"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"any", "allow sun jrockit ibm / favor none"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"ANY", "allow sun jrockit ibm / favor none"},
        SwitchCase{L"Java Runtime Environment", L"VM Provider", L"oracle", "allow sun / favor sun"}));

// The table reads into new launchers, where a flag left alone looks the same as one set to its
// starting value. Here the flags are preset to the opposite first, so a reset would show.
TEST_F(ReadSettings, EmptyOrUnknownWordsLeaveTheirFlagsAsTheyWere) {
    writeIni(ini, L"[Java Runtime Environment]\r\nMain Class=a.B\r\nVM Provider=oracle\r\nJVM Source=\r\n");
    // In a new launcher this flag is on after an empty "JVM Source", as the table shows, so it has
    // to be turned off to tell leaving from setting.
    launcher->searchBothKinds.value = false;
    launcher->allowSun.value = launcher->favorSun.value = false;
    launcher->allowIbm.value = launcher->favorJRockit.value = true;
    // Called directly, because read would make a new launcher and lose the presets.
    ASSERT_TRUE(launcher->readSettingsFrom(exe, ini));
    EXPECT_FALSE(launcher->searchBothKinds.value) << "an empty \"JVM Source\" leaves it";
    EXPECT_TRUE(launcher->favorJdk.value);
    EXPECT_TRUE(launcher->favorJre.value);
    EXPECT_FALSE(launcher->allowSun.value);
    EXPECT_FALSE(launcher->favorSun.value);
    // An unknown provider such as "oracle" also does not clear flags that were on, so the presets
    // for IBM and JRockit survive.
    EXPECT_TRUE(launcher->allowIbm.value);
    EXPECT_TRUE(launcher->favorJRockit.value);
}

// ---- texts ----

TEST_F(ReadSettings, MainClassDotsBecomeSlashes) {
    struct Case {
        const wchar_t* lines;
        const wchar_t* expected;
    };
    // Every dot is replaced, even the one before "class", which is not taken as a file suffix. A
    // name already written with slashes passes through unchanged.
    const Case cases[] = {
        {L"[Java Runtime Environment]\r\nMain Class=org.acme.app.Start\r\n", L"org/acme/app/Start"},
        {L"[Java Runtime Environment]\r\nMain Class=com/example/Main\r\n", L"com/example/Main"},
        {L"[Java Runtime Environment]\r\nMain Class=a.B.class\r\n", L"a/B/class"},
        // Only in the companion section: found with a leading space.
        {L"[Java Runtime Environment+]\r\nMain Class=com.acme.Start\r\n", L" com/acme/Start"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(read(c.lines)) << c.lines;
        // The leading space from the companion section is part of the stored name, so code that
        // uses mainClassName has to expect it.
        EXPECT_EQ(launcher->mainClassName.value, c.expected);
    }
}

TEST_F(ReadSettings, FillsTheTextFieldsOtherStepsUse) {
    // "System Path" stands in the companion section alone while the other keys stand in their
    // plain sections, so one read shows both forms.
    ASSERT_TRUE(read(L"[Product Information]\r\n"
                     L"Product Name=Photo Viewer\r\n"
                     L"Product Code={1234}\r\n"
                     L"Upgrade Code={ABCD}\r\n"
                     L"[Java Runtime Environment]\r\n"
                     L"Main Class=a.B\r\n"
                     L"Preferred versions=1.8;;11;\r\n"
                     L"Library Path=lib;native\r\n"
                     L"[Java Runtime Environment+]\r\n"
                     L"System Path=C:\\tools\r\n"
                     L"[Application]\r\n"
                     L"Pair Product=viewer32.exe\r\n"));
    EXPECT_EQ(launcher->productName, L"Photo Viewer");
    EXPECT_EQ(launcher->productCode, L"{1234}");
    EXPECT_EQ(launcher->upgradeCode, L"{ABCD}");
    // The value "1.8;;11;" gives three pieces: the empty one in the middle stays and the one after
    // the last separator is dropped. Code that walks this list must cope with an empty version.
    EXPECT_EQ(launcher->preferredVersions.value, (std::vector<std::wstring>{L"1.8", L"", L"11"}));
    // Unlike the preferred versions, the library path is kept as one string with its separators.
    EXPECT_EQ(launcher->libraryPath.value, L"lib;native");
    // The space in front comes from reading the companion section; the library path, found in the
    // plain section, has none.
    EXPECT_EQ(launcher->systemPath.value, L" C:\\tools");
    EXPECT_EQ(launcher->pairedExecutable.value, L"viewer32.exe");
}

TEST_F(ReadSettings, ProductInformationIgnoresTheCompanionSection) {
    ASSERT_TRUE(read(L"[Product Information+]\r\nProduct Name=P\r\nProduct Code=C\r\n"
                     L"[Java Runtime Environment]\r\nMain Class=a.B\r\n"));
    // Empty, and not " P": these keys are read from the plain section alone. Their absence does
    // not make the read fail.
    EXPECT_EQ(launcher->productName, L"");
    EXPECT_EQ(launcher->productCode, L"");
}

// ---- where "JRE Path" comes from ----

struct JrePathCase {
    // Becomes the end of the googletest name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const wchar_t* applicationType;
    // Placed directly after the "Main Class" line, so a line without a header still belongs to
    // [Java Runtime Environment]. A case can open another section itself, as the last one does.
    const wchar_t* besideLines;    // lines of [Java Runtime Environment] and after, beside the executable
    // Null and a file without the key are different cases: with null the value beside the
    // executable is used, with such a file the result is empty.
    const wchar_t* perUserText;    // the per-user file; null when there is none
    const wchar_t* expected;
};

void PrintTo(const JrePathCase& c, std::ostream* out) { *out << c.name; }

class JrePathSource : public ReadSettings, public testing::WithParamInterface<JrePathCase> {};

TEST_P(JrePathSource, PerUserFileWhenItExistsUnlessAService) {
    const JrePathCase& c = GetParam();
    // The file has to exist before the read, which picks the source. The folder is named after the
    // product without the colon and question mark, so "Photo: Viewer?" is looked up as "Photo
    // Viewer", with the product code as the folder below it.
    if (c.perUserText) writeIni(appData + L"\\Photo Viewer\\{1234}\\app.ini", c.perUserText);
    // The std::wstring around the first literal is needed, since two plain wide pointers cannot be
    // added.
    ASSERT_TRUE(read(std::wstring(L"[Product Information]\r\nProduct Name=Photo: Viewer?\r\nProduct Code={1234}\r\n"
                                  L"[Application]\r\nApplication Type=") +
                     c.applicationType + L"\r\n[Java Runtime Environment]\r\nMain Class=a.B\r\n" + c.besideLines));
    EXPECT_EQ(launcher->jrePath.value, c.expected);
}

// The existence of the per-user file decides, not what it holds: without a "JRE Path" it gives an
// empty value and there is no return to C:\beside. Its companion section is not read, whereas the
// one beside the executable is, with the usual leading space. A service skips the per-user file,
// but "Service" with a capital is not a service.
INSTANTIATE_TEST_SUITE_P(
    Cases, JrePathSource,
    testing::Values(
        JrePathCase{"NoPerUserFile", L"", L"JRE Path=C:\\beside\r\n", nullptr, L"C:\\beside"},
        JrePathCase{"PerUserFileWins", L"", L"JRE Path=C:\\beside\r\n",
                    L"[Java Runtime Environment]\r\nJRE Path=C:\\chosen\r\n", L"C:\\chosen"},
        JrePathCase{"PerUserFileWithoutValueGivesEmpty", L"", L"JRE Path=C:\\beside\r\n", L"[Other]\r\nx=1\r\n", L""},
        JrePathCase{"PerUserFileIsReadWithoutCompanion", L"", L"JRE Path=C:\\beside\r\n",
                    L"[Java Runtime Environment+]\r\nJRE Path=C:\\chosen\r\n", L""},
        JrePathCase{"ServiceReadsBeside", L"service", L"JRE Path=C:\\beside\r\n",
                    L"[Java Runtime Environment]\r\nJRE Path=C:\\chosen\r\n", L"C:\\beside"},
        JrePathCase{"CapitalServiceIsNoService", L"Service", L"JRE Path=C:\\beside\r\n",
                    L"[Java Runtime Environment]\r\nJRE Path=C:\\chosen\r\n", L"C:\\chosen"},
        JrePathCase{"BesideValueIsLayered", L"", L"[Java Runtime Environment+]\r\nJRE Path=C:\\beside\r\n", nullptr,
                    L" C:\\beside"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what starts the application ----

struct StartCase {
    const char* name;
    const wchar_t* text;
    LaunchMode mode;
    // The key that decided the start, as kept in startSetting.
    const wchar_t* from;
    const wchar_t* mainClassName;  // in slash form; filled later from the class the helper loads
    // This and the two fields around it are empty unless their own key won, even when the file
    // gives a value for them.
    const wchar_t* mainModule;
    const wchar_t* mainJarPath;
};

class StartSettings : public ReadSettings, public testing::WithParamInterface<StartCase> {};

// "Main Module" before "Main Jar" before "Main Class"; without them the
// executable is the jar when it carries one. A file that names a main class
// alone means what it meant before, "Embedded Jar" or not.
TEST_P(StartSettings, ChooseTheLaunchMode) {
    const StartCase& c = GetParam();
    ASSERT_TRUE(read(c.text));
    EXPECT_EQ(launcher->launchMode, c.mode);
    // Wrapping one side in std::wstring compares the text, not two pointers.
    EXPECT_EQ(std::wstring(launcher->startSetting), c.from);
    EXPECT_EQ(launcher->mainClassName.value, c.mainClassName);
    EXPECT_EQ(launcher->mainModule.value, c.mainModule);
    EXPECT_EQ(launcher->mainJarPath.value, c.mainJarPath);
}

// MainModuleBeforeTheOthers names all three keys, with the module last in the file, so the order
// of the lines does not matter: the module wins and mainClassName stays empty despite a.B. In the
// last case mainJarPath is empty as well, so launchMode and startSetting are what tell that the
// executable itself is the jar.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartSettings,
    testing::Values(
        StartCase{"MainClassAlone", L"[Java Runtime Environment]\r\nMain Class=a.B\r\n", LaunchMode::MainClass,
                  L"Main Class", L"a/B", L"", L""},
        StartCase{"MainClassWithTheEmbeddedJar",
                  L"[Java Runtime Environment]\r\nMain Class=a.B\r\n[Application]\r\nEmbedded Jar=Yes\r\n",
                  LaunchMode::MainClass, L"Main Class", L"a/B", L"", L""},
        StartCase{"MainModuleAlone", L"[Java Runtime Environment]\r\nMain Module=com.acme/com.acme.Start\r\n",
                  LaunchMode::MainModule, L"Main Module", L"", L"com.acme/com.acme.Start", L""},
        StartCase{"MainModuleBeforeTheOthers",
                  L"[Java Runtime Environment]\r\nMain Class=a.B\r\nMain Jar=app.jar\r\nMain Module=com.acme\r\n",
                  LaunchMode::MainModule, L"Main Module", L"", L"com.acme", L""},
        StartCase{"MainJarAlone", L"[Java Runtime Environment]\r\nMain Jar=lib\\app.jar\r\n", LaunchMode::MainJar,
                  L"Main Jar", L"", L"", L"lib\\app.jar"},
        StartCase{"MainJarBeforeTheMainClass",
                  L"[Java Runtime Environment]\r\nMain Class=a.B\r\nMain Jar=app.jar\r\n", LaunchMode::MainJar,
                  L"Main Jar", L"", L"", L"app.jar"},
        StartCase{"TheExecutableAsItsJar", L"[Application]\r\nEmbedded Jar=yes\r\n", LaunchMode::MainJar,
                  L"Embedded Jar", L"", L"", L""}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading neither splits the list nor expands %APP% or the wildcard, so code that uses modulePath
// gets them as written. "Main Module" is there because the read would fail without something to
// start.
TEST_F(ReadSettings, ModulePathIsReadAsWritten) {
    ASSERT_TRUE(read(L"[Java Runtime Environment]\r\nMain Module=m\r\nModule Path=mods;%APP%\\lib\\*.jar\r\n"));
    EXPECT_EQ(launcher->modulePath.value, L"mods;%APP%\\lib\\*.jar");
}

#ifndef _WIN32
// Nothing that names a start: message 210 as before.
TEST_F(ReadSettings, NoMainClassModuleOrJarShowsMessage210) {
    // The first text has a module path but no module, and the second switches the embedded jar
    // off, so neither counts as a start.
    for (const wchar_t* text : {L"[Java Runtime Environment]\r\nModule Path=mods\r\n",
                                L"[Application]\r\nEmbedded Jar=No\r\n"}) {
        // Capturing has to begin before the read, and GetCapturedStderr ends it, so each turn of
        // the loop needs its own pair. The comparison is exact: a second box or any other output
        // would fail it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read(text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[message box]Main class was not specified in INI file.[/message box]\n");
    }
}

// On the host the message box is written to standard error. Under Wine the
// real box is shown by the launcher executable (end-to-end tests).
TEST_F(ReadSettings, EmptyMainClassShowsMessage210AndReadsNoFurther) {
    // The two extra keys mark how far reading gets: "JRE Path" is handled before the main class is
    // checked and "Failure Check" after it. Changing that order in readSettings changes what a
    // failed read leaves in the launcher.
    writeIni(ini, L"[Java Runtime Environment]\r\nMain Class=\r\nJRE Path=C:\\jre\r\n"
                  L"[Application]\r\nFailure Check=yes\r\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher->readSettingsFrom(exe, ini));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[message box]Main class was not specified in INI file.[/message box]\n");
    EXPECT_EQ(launcher->jrePath.value, L"C:\\jre") << "read before the main class";
    // The file says yes, so false here means that the key was not reached.
    EXPECT_FALSE(launcher->failureCheck.value) << "read only after the main class";
}

// A file that does not exist acts like one without keys: the read ends at the missing main class
// with the same message, not with a separate error about the file.
TEST_F(ReadSettings, MissingFileShowsMessage210) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher->readSettingsFrom(exe, folder / L"absent.ini"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[message box]Main class was not specified in INI file.[/message box]\n");
}
#endif

} // namespace
