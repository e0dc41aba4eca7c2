// The environment prepared for the runtime: QZ_JVM_PATH, QZ_JVM_HOME, the
// rewritten "Path" and the library path option.
#include "core/launcher.h"
#include "vmoptions/option_text.h"
#include "win/launcher_folder.h"

#include <gtest/gtest.h>

namespace {

using vmoptionstest::launcherFolder;
using vmoptionstest::RestoredVariable;

// The first call returns the size with the terminator and the second the length without it: for
// "abc" 4, then 3. The resize therefore drops the spare NUL. The marker text keeps an unset
// variable apart from a set one.
std::wstring variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return L"<unset>";
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

class RuntimeEnvironment : public testing::Test {
protected:
    void SetUp() override {
        // The expected values join the inherited Path with semicolons, which would not describe
        // the result if it were empty.
        ASSERT_FALSE(inheritedPath.original().empty());
        // The home is worked out from this text by dropping jvm.dll, server and bin, which leaves
        // C:\Java\jre.
        launcher.jvmLibraryPath.value = L"C:\\Java\\jre\\bin\\server\\jvm.dll";
    }

    RestoredVariable inheritedPath{L"Path"};
    RestoredVariable jvmPath{L"QZ_JVM_PATH"};
    RestoredVariable jvmHome{L"QZ_JVM_HOME"};
    RestoredVariable tools{L"QZ_TEST_TOOLS"};
    Launcher launcher;
};

TEST_F(RuntimeEnvironment, PublishesTheRuntimeAndPutsItsBinariesLastOnThePath) {
    launcher.prepareRuntimeEnvironment();
    EXPECT_EQ(variable(L"QZ_JVM_PATH"), L"C:\\Java\\jre\\bin\\server\\jvm.dll");
    EXPECT_EQ(variable(L"QZ_JVM_HOME"), L"C:\\Java\\jre");
    // original() is needed because the call has by now replaced the process's own Path.
    EXPECT_EQ(variable(L"Path"), inheritedPath.original() + L";C:\\Java\\jre\\bin");
    // Without "Library Path" no option is added.
    EXPECT_TRUE(launcher.vmOptions.empty());
}

TEST_F(RuntimeEnvironment, LibraryPathOptionHasTheFiveAdditionsInOrder) {
    launcher.libraryPath.value = L"D:\\native";
    launcher.prepareRuntimeEnvironment();
    // The Path in the middle is the inherited one, without the runtime's bin folder that the
    // rewritten variable gets. The runtime adds its lib folder here instead.
    const std::wstring expected =
        L"D:\\native;" + launcherFolder() + L";.;" + inheritedPath.original() + L";C:\\Java\\jre\\lib";
    EXPECT_EQ(launcher.libraryPath.value, expected);
    ASSERT_EQ(launcher.vmOptions.size(), 1u);
    EXPECT_EQ(launcher.vmOptions[0], toAnsi(L"-Djava.library.path=" + expected));
}

TEST_F(RuntimeEnvironment, SeparatorsAreNotDoubled) {
    launcher.libraryPath.value = L"D:\\native;";
    launcher.systemPath.value = L"D:\\tools;";
    launcher.prepareRuntimeEnvironment();
    // Searches the whole value, including the inherited Path that is part of it.
    EXPECT_EQ(launcher.libraryPath.value.find(L";;"), std::wstring::npos) << testsupport::utf8(launcher.libraryPath.value);
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(launcher.libraryPath.value.rfind(L"D:\\native;" + launcherFolder() + L";.;", 0), 0u);
    EXPECT_EQ(variable(L"Path"), L"D:\\tools;" + inheritedPath.original() + L";C:\\Java\\jre\\bin");
}

TEST_F(RuntimeEnvironment, SystemPathComesFirstWithItsReferencesExpanded) {
    // Set before the call, since the reference is expanded from the process's environment while
    // the Path is built.
    SetEnvironmentVariableW(L"QZ_TEST_TOOLS", L"E:\\tools");
    launcher.systemPath.value = L"D:\\bin;%QZ_TEST_TOOLS%\\x64";
    launcher.prepareRuntimeEnvironment();
    EXPECT_EQ(variable(L"Path"), L"D:\\bin;E:\\tools\\x64;" + inheritedPath.original() + L";C:\\Java\\jre\\bin");
}

TEST_F(RuntimeEnvironment, LibraryPathOptionIsInTheThreadsAnsiCodePage) {
    // The harness runs with an English (United States) locale: code page 1252.
    ASSERT_EQ(GetACP(), 1252u);
    // The first character outside ASCII exists in code page 1252 as the byte EF. The second has no
    // place there and becomes a question mark.
    launcher.libraryPath.value = L"D:\\nat\u00efve\\\u65e5";
    launcher.prepareRuntimeEnvironment();
    ASSERT_EQ(launcher.vmOptions.size(), 1u);
    EXPECT_EQ(launcher.vmOptions[0].rfind("-Djava.library.path=D:\\nat\xefve\\?;", 0), 0u) << launcher.vmOptions[0];
}

} // namespace
