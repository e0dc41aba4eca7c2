// Paths as vendors write them, from the real launcher with the test runtime:
// forward slashes, which Windows takes as separators, in class path
// wildcards, output file folders and "JRE Path"; and a bare drive as "JRE
// Path", which names the drive's root.
#include "e2e/launched_application.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using e2e::ApplicationFolder;
using testsupport::TempFolder;
using testsupport::TestRuntime;

std::wstring withForwardSlashes(std::wstring path) {
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path;
}

// The class path option the runtime received; empty when it got none.
std::wstring classPathOption(const testsupport::RuntimeRecord& record) {
    for (const auto& option : record.options())
        if (option.text.starts_with(L"-Djava.class.path=")) return option.text.substr(18);
    return {};
}

// app.ini as a vendor writes it: "JRE Path" spelt as given, the main class,
// the class path and lines of [Application].
void writeSettings(const ApplicationFolder& application, const std::wstring& jrePath, const std::wstring& classPath,
                   const std::vector<std::wstring>& applicationLines = {}) {
    std::wstring ini = L"[Java Runtime Environment]\r\nJRE Path=" + jrePath + L"\r\nMain Class=com.example.App\r\n" +
                       L"[Class Path]\r\nClass Path=" + classPath + L"\r\n[Application]\r\n";
    for (const auto& line : applicationLines) ini += line + L"\r\n";
    testsupport::writeUtf16File(application.path() + L"\\app.ini", ini);
}

struct ClassPathCase {
    const char* name;
    const wchar_t* entry;   // after the application's folder when absolute
    const wchar_t* prefix;  // what each jar's name follows, after the application's folder
    bool absolute = false;
};

void PrintTo(const ClassPathCase& c, std::ostream* out) { *out << c.name; }

class ClassPathWildcard : public testing::TestWithParam<ClassPathCase> {};

// Each jar keeps the folder the entry named, spelt as the entry spells it
// (the VM reads either slash), so that the application starts.
TEST_P(ClassPathWildcard, NamesEachJarInTheFolderItWasFoundIn) {
    const ClassPathCase& c = GetParam();
    const TestRuntime runtime(testsupport::JvmVariant::Complete, e2e::applicationScript());
    const ApplicationFolder application(runtime, {});
    const std::wstring app = application.path();
    for (const wchar_t* jar : {L"lib\\a.jar", L"lib\\b.jar", L"outside.jar"})
        testsupport::writeFile(app + L"\\" + jar, "");
    writeSettings(application, runtime.home(), c.absolute ? app + c.entry : std::wstring(c.entry));

    EXPECT_EQ(e2e::runAnsweringBoxes(application.launchOptions()).exitCode, 0u);
    const auto record = runtime.record();
    EXPECT_TRUE(record.mainArguments()) << "main ran";
    const std::wstring prefix = app + c.prefix;
    const std::wstring jars = classPathOption(record);
    // The search gives the names in the file system's order.
    EXPECT_TRUE(jars == prefix + L"a.jar;" + prefix + L"b.jar;" || jars == prefix + L"b.jar;" + prefix + L"a.jar;")
        << testsupport::utf8(jars);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ClassPathWildcard,
    testing::Values(ClassPathCase{"Backslash", L"lib\\*.jar", L"\\lib\\"},
                    ClassPathCase{"ForwardSlash", L"lib/*.jar", L"\\lib/"},
                    ClassPathCase{"LeadingForwardSlash", L"/lib/*.jar", L"\\lib/"},
                    ClassPathCase{"Mixed", L"lib/.\\*.jar", L"\\lib/.\\"},
                    ClassPathCase{"AbsoluteWithForwardSlashes", L"/lib/*.jar", L"/lib/", true},
                    ClassPathCase{"AbsoluteWithBackslashes", L"\\lib\\*.jar", L"\\lib\\", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The folders on the way to an output file are made whichever slash the
// name is written with, and the streams go into the files.
TEST(OutputFile, FoldersAreMadeForEitherSlash) {
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "forward slashes" : "backslashes");
        const TempFolder logs{L"logs"};
        const std::wstring out = logs / L"missing\\2024\\out.log";
        const std::wstring err = logs / L"other\\err.log";
        testjvm::Script script = e2e::applicationScript();
        script.printToOut = L"hello";
        script.printToErr = L"trouble";
        const TestRuntime runtime(testsupport::JvmVariant::Complete, script);
        const ApplicationFolder application(runtime, {});
        writeSettings(application, runtime.home(), L"C:\\app\\app.jar",
                      {L"Output File=" + (forward ? withForwardSlashes(out) : out),
                       L"Error File=" + (forward ? logs.path() + L"/other\\err.log" : err)});
        EXPECT_EQ(e2e::runAnsweringBoxes(application.launchOptions()).exitCode, 0u);
        EXPECT_EQ(testsupport::readFile(out), "hello\r\n");
        EXPECT_EQ(testsupport::readFile(err), "trouble\r\n");
        EXPECT_EQ(runtime.record().printed(L"stderr"), L"") << "both streams were opened";
    }
}

// "JRE Path" written with forward slashes names the same runtime, whose
// library is then loaded by its full path.
TEST(JrePath, WithForwardSlashesIsTheSameFolder) {
    const TestRuntime runtime(testsupport::JvmVariant::Complete, e2e::applicationScript());
    const ApplicationFolder application(runtime, {});
    writeSettings(application, withForwardSlashes(runtime.home()) + L"/", L"C:\\app\\app.jar");
    EXPECT_EQ(e2e::runAnsweringBoxes(application.launchOptions()).exitCode, 0u);
    const auto record = runtime.record();
    EXPECT_TRUE(record.mainArguments()) << "the runtime named with forward slashes ran main";
    ASSERT_TRUE(record.first("load"));
    EXPECT_EQ(record.first("load")->field(0), runtime.jvmLibraryPath());
}

// A runtime at the root of drive C: of the prefix, for the bare-drive case.
class RuntimeAtADrivesRoot : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testsupport::fileExists(L"C:\\bin")) << "C:\\bin belongs to someone else";
        for (const wchar_t* file : {L"java.dll", L"server\\jvm.dll", L"server\\testjvm-script.ini"})
            testsupport::copyFile(runtime.binFolder() + L"\\" + file, std::wstring(L"C:\\bin\\") + file);
        made = true;
    }
    void TearDown() override {
        if (made) testsupport::removeTree(L"C:\\bin");
    }
    [[nodiscard]] static testsupport::RuntimeRecord rootRecord() {
        return testsupport::parseRuntimeRecord(testsupport::readFile(L"C:\\bin\\server\\testjvm-record.txt"));
    }

    TestRuntime runtime{testsupport::JvmVariant::Complete, e2e::applicationScript()};
    bool made = false;
};

// "C:" alone would be the current directory of drive C: to the system: the
// launcher takes it as the drive's root, also when it is started in a
// folder of that drive that holds a runtime of its own.
TEST_F(RuntimeAtADrivesRoot, BareDriveAsJrePathIsTheDrivesRoot) {
    for (const wchar_t* drive : {L"C:", L"c:"}) {
        SCOPED_TRACE(testsupport::utf8(drive));
        const TempFolder current{L"current"};
        const TestRuntime inCurrent(testsupport::JvmVariant::Complete, e2e::applicationScript());
        for (const wchar_t* file : {L"java.dll", L"server\\jvm.dll", L"server\\testjvm-script.ini"})
            testsupport::copyFile(inCurrent.binFolder() + L"\\" + file, current / (std::wstring(L"bin\\") + file));
        DeleteFileW(L"C:\\bin\\server\\testjvm-record.txt");

        const ApplicationFolder application(runtime, {});
        writeSettings(application, drive, L"C:\\app\\app.jar");
        auto options = application.launchOptions();
        options.workingDirectory = current.path();
        ASSERT_EQ(options.workingDirectory->rfind(L"C:\\", 0), 0u) << "the test's folders are on drive C:";
        EXPECT_EQ(e2e::runAnsweringBoxes(options).exitCode, 0u);
        const auto record = rootRecord();
        EXPECT_TRUE(record.mainArguments()) << "the runtime at C:\\ ran main";
        ASSERT_TRUE(record.first("load"));
        EXPECT_EQ(record.first("load")->field(0), drive + std::wstring(L"\\bin\\server\\jvm.dll"));
        EXPECT_FALSE(testsupport::fileExists(current / L"bin\\server\\testjvm-record.txt"))
            << "the current directory's runtime was loaded";
    }
}

} // namespace
