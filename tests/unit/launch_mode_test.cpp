// The options a main module and a module path give the VM, as the java
// command gives them for -m and --module-path.
#include "vmoptions/launch_mode.h"

#include "platform/files.h"

#include <gtest/gtest.h>

namespace {

TEST(MainModuleOption, NamesTheModuleAheadOfTheClass) {
    EXPECT_EQ(mainModuleOption(L"com.acme.app"), L"-Djdk.module.main=com.acme.app");
    EXPECT_EQ(mainModuleOption(L"com.acme.app/com.acme.app.Main"), L"-Djdk.module.main=com.acme.app");
    EXPECT_EQ(moduleOf(L"m/a/b"), L"m");
    EXPECT_EQ(moduleOf(L"/c"), L"");
}

// The entries are separated as the class path's (";" on Windows, ":" for the
// host's JVM).
TEST(ModulePathOption, IsOneOptionWithoutTheLastSeparator) {
    const std::wstring separator(1, platform::kPathListSeparator);
    EXPECT_EQ(modulePathOption(L"C:\\app\\mods" + separator + L"C:\\app\\lib\\a.jar" + separator),
              L"--module-path=C:\\app\\mods" + separator + L"C:\\app\\lib\\a.jar");
    EXPECT_EQ(modulePathOption(L"C:\\app\\mods"), L"--module-path=C:\\app\\mods");
    EXPECT_EQ(modulePathOption(L""), L"--module-path=");
}

TEST(LaunchMode, ValuesAreTheHelpersModes) {
    EXPECT_EQ(static_cast<int>(LaunchMode::MainClass), 1);
    EXPECT_EQ(static_cast<int>(LaunchMode::MainJar), 2);
    EXPECT_EQ(static_cast<int>(LaunchMode::MainModule), 3);
    EXPECT_EQ(firstJavaReleaseWith(LaunchMode::MainModule), 9);
    EXPECT_EQ(firstJavaReleaseWith(LaunchMode::MainJar), 7);
}

} // namespace
