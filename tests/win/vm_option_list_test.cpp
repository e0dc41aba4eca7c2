// The option list assembled from real settings files (bin\win_tests.ini
// beside the test executable, which is the launcher here) over real folders.
#include "core/launcher.h"
#include "platform/memory.h"
#include "support/driver/window_driver.h"
#include "vmoptions/option_text.h"
#include "win/launcher_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testsupport::TempFolder;
using testsupport::writeFile;
using vmoptionstest::classPathOf;
using vmoptionstest::FolderBesideLauncher;
using vmoptionstest::launcherFolder;
using vmoptionstest::LauncherSettingsFile;
using vmoptionstest::RestoredVariable;
using vmoptionstest::searchNames;

// Runs assembleVmOptions on real settings files and compares what the Launcher then holds:
// options, arguments, stack size and output settings. SetUp fills one folder beside the
// executable, for relative class path entries, and one elsewhere, for absolute ones, before
// assembly searches them. Options are added behind those already in the list, the class path first
// and the VM parameters after it in their written order. With no class path left, assembly stops
// at a message box, so EmptyClassPath runs it on a second thread and presses the button from the
// first.
class VmOptionList : public testing::Test {
protected:
    void SetUp() override {
        writeFile(app / L"lib\\a.jar", "");
        writeFile(app / L"lib\\b.jar", "");
        writeFile(app / L"app.jar", "");
        testsupport::makeFolders(app / L"config");
        writeFile(outside / L"ext\\x.jar", "");
        writeFile(outside / L"ext\\y.jar", "");
        SetEnvironmentVariableW(L"QZ_TEST_HOME", L"C:\\Users\\u1");
    }

    // Writes the settings file and assembles the options.
    bool assemble(const std::wstring& settingsText) {
        // emplace destroys the object of an earlier call before it makes the next, so two of them
        // never share the one settings path at a time.
        settings.emplace(settingsText);
        return launcher.assembleVmOptions();
    }
    std::vector<std::string> options() const {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < launcher.vmOptions.size(); ++i) list.push_back(launcher.vmOptions[i]);
        return list;
    }
    // The class path option assembled from a "Class Path" value alone.
    std::string classPathOption(const std::wstring& classPath) {
        EXPECT_TRUE(assemble(L"[Class Path]\r\nClass Path=" + classPath + L"\r\n"));
        // Without a library path option in the list, the class path is the first. EXPECT_TRUE does
        // not stop on a failure, so the list may be empty here.
        return launcher.vmOptions.empty() ? std::string() : launcher.vmOptions[0];
    }

    FolderBesideLauncher app{L"options"};
    TempFolder outside{L"options-ext"};
    RestoredVariable home{L"QZ_TEST_HOME"};
    RestoredVariable stack{L"QZ_TEST_STACK"};
    RestoredVariable extFolder{L"QZ_TEST_EXT"};
    std::optional<LauncherSettingsFile> settings;
    Launcher launcher;
};

TEST_F(VmOptionList, TypicalApplicationInItsExactOrder) {
    RestoredVariable path{L"Path"};
    RestoredVariable jvmPath{L"QZ_JVM_PATH"};
    RestoredVariable jvmHome{L"QZ_JVM_HOME"};
    launcher.jvmLibraryPath.value = L"C:\\Java\\jre\\bin\\server\\jvm.dll";
    launcher.libraryPath.value = L"native";
    launcher.arguments = {L"doc.txt"};
    // Comes before assemble because the expected list has the library path ahead of the class
    // path; classPathOption skips this call and finds the class path first.
    launcher.prepareRuntimeEnvironment();

    ASSERT_TRUE(assemble(L"[Java Runtime Environment]\r\n"
                         L"Virtual Machine Parameters=-Xmx25P \"-Dapp.title=My App\" -Xss512k "
                         L"-Dapp.home=%QZ_TEST_HOME%\\app\r\n"
                         L"[Class Path]\r\n"
                         L"Class Path=" + app.entry(L"lib\\*.jar;") + app.entry(L"config;") + outside.path() +
                         L"\\ext\\*.jar;C:\\absent\\x.jar\r\n"
                         L"[Application]\r\n"
                         L"Output File=%QZ_TEST_HOME%\\out.log\r\n"
                         L"Output Append=yes\r\n"
                         L"Error File=err.log\r\n"
                         L"Error Append=Yes\r\n"
                         L"Cmd=-a \"b c\"\r\n"));

    // 25P is a quarter of physical memory in whole kilobytes: 16 GB is 16777216 KB and gives
    // -Xmx4194304K. The conversion through double and back drops a fraction, and has to round as
    // the launcher does for the texts to match.
    const std::uint64_t heapKilobytes =
        static_cast<std::uint64_t>(static_cast<double>(platform::globalMemoryStatus().totalPhysical >> 10) * 0.25);
    const std::wstring classPath = classPathOf(app.resolved(L"lib\\"), searchNames(app / L"lib\\*.jar")) +
                                   app.resolved(L"config;") +
                                   classPathOf(outside.path() + L"\\ext\\", searchNames(outside / L"ext\\*.jar")) +
                                   L"C:\\absent\\x.jar;";
    const std::vector<std::string> expected{
        toAnsi(L"-Djava.library.path=native;" + launcherFolder() + L";.;" + path.original() + L";C:\\Java\\jre\\lib"),
        toAnsi(L"-Djava.class.path=" + classPath),
        "-Xmx" + std::to_string(heapKilobytes) + "K",
        "-Dapp.title=My App",
        "-Xss512k",
        "-Dapp.home=C:\\Users\\u1\\app",
    };
    EXPECT_EQ(options(), expected);
    EXPECT_EQ(launcher.vmThreadStackSize.value, 524288);
    EXPECT_EQ(launcher.outputFile.value, L"C:\\Users\\u1\\out.log");
    EXPECT_TRUE(launcher.appendOutput.value);
    EXPECT_EQ(launcher.errorFile.value, L"err.log");
    EXPECT_FALSE(launcher.appendError.value);  // only "yes" exactly
    EXPECT_EQ(launcher.arguments, (ArgumentList{L"doc.txt", L"-a", L"b c"}));
}

TEST_F(VmOptionList, AbsoluteEntriesWithoutStarAreTakenAsWrittenWithoutLookingThemUp) {
    // The pattern would match x.jar and y.jar, which SetUp wrote, so a search would show up as two
    // entries instead of the text itself.
    const std::wstring questionMark = outside / L"ext\\?.jar";
    EXPECT_EQ(classPathOption(questionMark + L";\\\\server\\share\\app.jar;C:\\nowhere\\lib"),
              toAnsi(L"-Djava.class.path=" + questionMark + L";\\\\server\\share\\app.jar;C:\\nowhere\\lib;"));
}

TEST_F(VmOptionList, RelativeQuestionMarkIsSearched) {
    EXPECT_EQ(classPathOption(app.entry(L"lib\\?.jar")),
              toAnsi(L"-Djava.class.path=" +
                     classPathOf(app.resolved(L"lib\\"), searchNames(app / L"lib\\?.jar"))));
}

TEST_F(VmOptionList, EmptyPiecesAddNothingAndDuplicatesStay) {
    // Of the pieces, the empty ones and the lone backslash vanish. app.jar stays twice: once by
    // name and once as the only match of *.jar in that folder, whose other jars lie in lib.
    EXPECT_EQ(classPathOption(L";" + app.entry(L"app.jar;;\\;") + app.entry(L"*.jar;")),
              toAnsi(L"-Djava.class.path=" + app.resolved(L"app.jar;") + app.resolved(L"app.jar;")));
}

TEST_F(VmOptionList, PiecesAreExpandedBeforeTheyAreJudged) {
    // Unexpanded, the entry begins with a percent sign and would count as relative; the absolute
    // path is in the value of the variable.
    SetEnvironmentVariableW(L"QZ_TEST_EXT", (outside.path() + L"\\ext").c_str());
    EXPECT_EQ(classPathOption(L"%QZ_TEST_EXT%\\*.jar"),
              toAnsi(L"-Djava.class.path=" +
                     classPathOf(outside.path() + L"\\ext\\", searchNames(outside / L"ext\\*.jar"))));
}

TEST_F(VmOptionList, QuotesInTheClassPathAreNoQuotes) {
    // A quoted absolute path counts as relative and matches nothing.
    EXPECT_EQ(classPathOption(L"\"" + outside.path() + L"\\ext\\x.jar\";C:\\b.jar"),
              "-Djava.class.path=C:\\b.jar;");
}

TEST_F(VmOptionList, EmbeddedJarPutsTheExecutableFirstInAnyLetterCase) {
    const std::wstring executable = testsupport::builtFile(L"win_tests.exe");
    ASSERT_TRUE(assemble(L"[Application]\r\nEmbedded Jar=YES\r\n"));
    EXPECT_EQ(options(), (std::vector<std::string>{toAnsi(L"-Djava.class.path=" + executable + L";")}));

    // Assembly adds to the list it finds, so the options of the first run have to go before the
    // second.
    launcher.vmOptions = {};
    ASSERT_TRUE(assemble(L"[Application]\r\nEmbedded Jar=yes\r\n[Class Path]\r\nClass Path=C:\\b.jar\r\n"));
    EXPECT_EQ(options(), (std::vector<std::string>{toAnsi(L"-Djava.class.path=" + executable + L";C:\\b.jar;")}));
}

TEST_F(VmOptionList, AReferenceReachesTheVmExpandedButTheStackStepSawItUnexpanded) {
    SetEnvironmentVariableW(L"QZ_TEST_STACK", L"2m");
    ASSERT_TRUE(assemble(L"[Class Path]\r\nClass Path=C:\\b.jar\r\n"
                         L"[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xss1m -Xss%QZ_TEST_STACK%\r\n"));
    EXPECT_EQ(options(), (std::vector<std::string>{"-Djava.class.path=C:\\b.jar;", "-Xss1m", "-Xss2m"}));
    // The two options would be 1048576 and 2097152 bytes, yet the size is 0: the second one still
    // reads -Xss%QZ_TEST_STACK% in that step, and the first does not stand in for it.
    EXPECT_EQ(launcher.vmThreadStackSize.value, 0);
}

TEST_F(VmOptionList, ParametersFromTheCompanionSectionGiveNoEmptyOption) {
    // Read from [Java Runtime Environment+] alone, the value begins with a
    // space; an empty option would make the VM refuse to start.
    ASSERT_TRUE(assemble(L"[Class Path]\r\nClass Path=C:\\b.jar\r\n"
                         L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Xmx512m\t-Dx=1  -Dy\r\n"));
    // Only spaces part the parameters. The tab stays inside one option, and the two spaces before
    // -Dy leave no empty one between them.
    EXPECT_EQ(options(), (std::vector<std::string>{"-Djava.class.path=C:\\b.jar;", "-Xmx512m\t-Dx=1", "-Dy"}));
}

TEST_F(VmOptionList, CmdArgumentsAreExpandedAndEmptyOnesDropped) {
    launcher.arguments = {L"first"};
    ASSERT_TRUE(assemble(L"[Class Path]\r\nClass Path=C:\\b.jar\r\n"
                         L"[Application]\r\nCmd=-x \"\" -home %QZ_TEST_HOME% \"a b\"\r\nOutput Append=Yes\r\n"));
    EXPECT_EQ(launcher.arguments, (ArgumentList{L"first", L"-x", L"-home", L"C:\\Users\\u1", L"a b"}));
    EXPECT_EQ(launcher.extraArguments.value, L"-x \"\" -home C:\\Users\\u1 \"a b\"");
    EXPECT_FALSE(launcher.appendOutput.value);  // only "yes" exactly
    EXPECT_TRUE(launcher.outputFile.value.empty());
}

TEST_F(VmOptionList, LongClassPathAndManyTokensArriveWhole) {
    // More than the 32767 characters one expansion call can hold.
    const std::wstring longName(60, L'n');
    // The names alone come to 40090 characters: 600 times 64 for the n's and .jar, and 1690
    // digits. That is beyond 32767 before folders and semicolons are added.
    for (int i = 0; i < 600; ++i) writeFile(app / (L"many\\" + longName + std::to_wstring(i) + L".jar"), "");
    // The value must not begin with a quote: the profile functions would
    // take a quote at either end as quoting the whole value.
    std::wstring parameters = L"-Dfirst";
    std::vector<std::string> expectedTokens{"-Dfirst"};
    for (int i = 0; i < 5000; ++i) {
        parameters += L" \"-Dp" + std::to_wstring(i) + L"=%QZ_TEST_HOME% x\"";
        expectedTokens.push_back("-Dp" + std::to_string(i) + "=C:\\Users\\u1 x");
    }
    ASSERT_TRUE(assemble(L"[Class Path]\r\nClass Path=" + app.entry(L"many\\*.jar") +
                         L"\r\n[Java Runtime Environment]\r\nVirtual Machine Parameters=" + parameters + L"\r\n"));

    const auto jars = searchNames(app / L"many\\*.jar");
    // The expected class path comes from this same search, so a fixed count is needed to notice
    // files that were never written.
    ASSERT_EQ(jars.size(), 600u);
    const auto list = options();
    ASSERT_EQ(list.size(), 5002u);
    EXPECT_GT(list[0].size(), 40000u);
    EXPECT_EQ(list[0], toAnsi(L"-Djava.class.path=" + classPathOf(app.resolved(L"many\\"), jars)));
    EXPECT_EQ(std::vector<std::string>(list.begin() + 1, list.end()), expectedTokens);
}

// Message 209 is a real message box, shown on a thread of its own here and
// read and pressed from the test thread.
class EmptyClassPath : public VmOptionList {
protected:
    struct Outcome {
        testdriver::MessageBoxContent box;
        bool boxShown = false;
        bool result = true;
    };

    // Without a text no settings file exists.
    Outcome assembleAndPressTheBox(const std::optional<std::wstring>& settingsText) {
        settings.reset();
        if (settingsText) settings.emplace(*settingsText);
        Outcome outcome;
        // Atomic because the worker sets it while this thread polls it. outcome.result is a plain
        // bool and may be read only after join.
        std::atomic<bool> finished{false};
        // A message box does not return until it is closed, so the call cannot run on the thread
        // that presses the button. The lambda holds references to locals, and so both returns
        // below join first.
        std::thread worker([&] {
            outcome.result = launcher.assembleVmOptions();
            finished = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            for (HWND window : testdriver::topLevelWindows(GetCurrentProcessId())) {
                // #32770 is the window class of dialogs, message boxes among them; other windows
                // of the process are passed over.
                if (testdriver::windowClass(window) != L"#32770") continue;
                // Read before the press, which closes the box and takes its text with it.
                outcome.box = testdriver::readMessageBox(window);
                outcome.boxShown = true;
                testdriver::pressButton(window, IDOK);
                worker.join();
                return outcome;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        worker.join();  // returned without a box
        return outcome;
    }
};

TEST_F(EmptyClassPath, ShowsMessage209AndStopsWithTheListAsItWas) {
    launcher.vmOptions.append("-Djava.library.path=native");
    launcher.arguments = {L"doc.txt"};
    // No class path piece yields an entry: a relative file that does not exist, a pattern in an
    // absent folder, an empty piece and a lone backslash. The other sections are filled so that
    // reading on would leave traces, such as a stack size of 1048576 from -Xss1m.
    const Outcome outcome = assembleAndPressTheBox(
        L"[Class Path]\r\nClass Path=" + app.entry(L"missing.jar;") + app.entry(L"nowhere\\*.jar;;\\") +
        L"\r\n[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xss1m -Dx=1\r\n"
        L"[Application]\r\nCmd=-extra\r\nOutput File=out.log\r\n");
    ASSERT_TRUE(outcome.boxShown);
    EXPECT_EQ(outcome.box.text, L"Java Class Path was not specified in INI file.");
    EXPECT_EQ(outcome.box.caption, L"Error");
    EXPECT_EQ(outcome.box.owner, nullptr);
    EXPECT_FALSE(outcome.result);
    // Nothing below the class path was read or added.
    EXPECT_EQ(options(), (std::vector<std::string>{"-Djava.library.path=native"}));
    EXPECT_EQ(launcher.vmThreadStackSize.value, 0);
    EXPECT_EQ(launcher.arguments, (ArgumentList{L"doc.txt"}));
    EXPECT_TRUE(launcher.outputFile.value.empty());
}

TEST_F(EmptyClassPath, IsReportedWhenTheSettingsFileIsMissing) {
    // A settings file left behind would make this run test something else; std::nullopt then
    // writes none.
    ASSERT_FALSE(testsupport::fileExists(LauncherSettingsFile::path()));
    const Outcome outcome = assembleAndPressTheBox(std::nullopt);
    EXPECT_TRUE(outcome.boxShown);
    EXPECT_EQ(outcome.box.text, L"Java Class Path was not specified in INI file.");
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(launcher.vmOptions.empty());
}

} // namespace
