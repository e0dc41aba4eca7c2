// Each token of "Virtual Machine Parameters" on its way to the working
// list: unquoted, a memory share rewritten, its stack size noted.
#include "core/launcher.h"
#include "platform/memory.h"

#include <gtest/gtest.h>

namespace {

class VmParameters : public testing::Test {
protected:
    std::vector<std::wstring> add(std::initializer_list<const wchar_t*> tokens) {
        std::vector<Marked<std::wstring>> workingList{Marked<std::wstring>(L"-Djava.class.path=a.jar;")};
        for (const wchar_t* token : tokens) launcher.addVmParameter(Marked<std::wstring>(token), workingList);
        std::vector<std::wstring> options;
        for (const auto& option : workingList) options.push_back(option.value);
        return options;
    }
    Launcher launcher;
};

TEST_F(VmParameters, PassInOrderUnquotedAndOtherwiseUnchanged) {
    EXPECT_EQ(add({L"\"-Dapp.title=My App\"", L"-Xmx1g", L"-Xmx2g", L"-Dx", L"-Dx", L"-XX:+UseG1GC"}),
              (std::vector<std::wstring>{L"-Djava.class.path=a.jar;", L"-Dapp.title=My App", L"-Xmx1g",
                                         L"-Xmx2g", L"-Dx", L"-Dx", L"-XX:+UseG1GC"}));
    EXPECT_EQ(launcher.vmThreadStackSize.value, 0);
}

// The java command's two-argument form of a module option becomes the one
// option the VM takes; every other token, and a name with nothing after it,
// passes as before.
TEST_F(VmParameters, ModuleOptionsWrittenAsTwoTokensReachTheVmAsOne) {
    struct Case {
        const wchar_t* parameters;
        std::vector<std::wstring> options;
    };
    const Case cases[] = {
        {L"--add-opens java.base/java.lang=ALL-UNNAMED -Xmx1g", {L"--add-opens=java.base/java.lang=ALL-UNNAMED", L"-Xmx1g"}},
        {L"--add-opens=java.base/java.lang=ALL-UNNAMED", {L"--add-opens=java.base/java.lang=ALL-UNNAMED"}},
        {L"--add-exports a/b=c --add-reads a=b --add-modules a,b --limit-modules java.base",
         {L"--add-exports=a/b=c", L"--add-reads=a=b", L"--add-modules=a,b", L"--limit-modules=java.base"}},
        {L"--enable-native-access ALL-UNNAMED --patch-module m=p.jar",
         {L"--enable-native-access=ALL-UNNAMED", L"--patch-module=m=p.jar"}},
        {L"-p mods --module-path lib --upgrade-module-path up",
         {L"--module-path=mods", L"--module-path=lib", L"--upgrade-module-path=up"}},
        // Quotes around the value are the value's; around the name they go.
        {L"--add-opens \"a/b=c d\" \"--add-exports\" x/y=z", {L"--add-opens=a/b=c d", L"--add-exports=x/y=z"}},
        {L"-Dx=1 --add-opens", {L"-Dx=1", L"--add-opens"}},
        {L"--add-open x -P y", {L"--add-open", L"x", L"-P", L"y"}},
    };
    for (const Case& c : cases) {
        std::vector<Marked<std::wstring>> workingList;
        launcher.addVmParameters(Marked<std::wstring>(c.parameters), workingList);
        std::vector<std::wstring> options;
        for (const auto& option : workingList) options.push_back(option.value);
        EXPECT_EQ(options, c.options) << testing::PrintToString(std::wstring(c.parameters));
    }
}

TEST_F(VmParameters, TheLastXssWins) {
    add({L"-Xss512k", L"-Xmx512m", L"-Xss2m", L"-Dx=1"});
    EXPECT_EQ(launcher.vmThreadStackSize.value, 2097152);
}

TEST_F(VmParameters, AnUnusableLastXssResetsTheStackSize) {
    const auto list = add({L"-Xss1m", L"-Xss:5k"});
    EXPECT_EQ(launcher.vmThreadStackSize.value, 0);
    EXPECT_EQ(list.back(), L"-Xss:5k");  // still handed to the VM
}

TEST_F(VmParameters, AQuotedStackSizeIsReadAfterUnquoting) {
    add({L"\"-Xss1m\""});
    EXPECT_EQ(launcher.vmThreadStackSize.value, 1048576);
}

TEST_F(VmParameters, AStackShareIsRewrittenFirstAndThenTakenInKilobytes) {
    const std::uint64_t kilobytes = platform::globalMemoryStatus().totalPhysical >> 10;
    const auto expected = static_cast<std::uint64_t>(static_cast<double>(kilobytes) * 0.01);
    const auto list = add({L"-Xss1P"});
    EXPECT_EQ(list.back(), L"-Xss" + std::to_wstring(expected) + L"K");
    EXPECT_EQ(launcher.vmThreadStackSize.value, static_cast<std::int64_t>(expected * 1024));
}

TEST_F(VmParameters, AReferenceIsNotExpandedHere) {
    const auto list = add({L"-Xss%QZ_STACK%", L"-Xmx%QZ_HEAP%P"});
    EXPECT_EQ(launcher.vmThreadStackSize.value, 0);
    EXPECT_EQ(list[1], L"-Xss%QZ_STACK%");
    // A share whose percentage is a reference has no digits: size 0.
    EXPECT_EQ(list[2], L"-Xmx%QZ_HEAP%P0K");
}

} // namespace
