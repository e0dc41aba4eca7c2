// The calling convention across the JNI boundary. On 32-bit x86 a Windows
// runtime exports its entry points under their plain names and every JNI
// function and hook is __stdcall; a caller built with another convention
// unbalances the stack on every call. The test runtime answers in the
// __stdcall convention and checks the exit hook the launcher hands it.
#include "support/driver/process_driver.h"
#include "support/test_runtime.h"
#include "testjvm/stack_balance.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace std::chrono_literals;

namespace {

using testjvm::stackBytesLeftByCall;
using testsupport::TestRuntime;

constexpr bool kThirtyTwoBitProcess = sizeof(void*) == 4;

int stdcallCalls = 0;
int cdeclCalls = 0;
void __stdcall countStdcall(std::uint32_t value) { stdcallCalls += static_cast<int>(value); }
void __cdecl countCdecl(std::uint32_t value) { cdeclCalls += static_cast<int>(value); }

TEST(CallingConvention, StackCheckTellsTheConventionsApart) {
    if (!kThirtyTwoBitProcess) GTEST_SKIP() << "x64 has one calling convention";
    EXPECT_EQ(stackBytesLeftByCall(reinterpret_cast<const void*>(&countStdcall), 2), 0u);
    EXPECT_EQ(stackBytesLeftByCall(reinterpret_cast<const void*>(&countCdecl), 3), 4u);
    // Both were called with their argument, and the stack is whole again.
    EXPECT_EQ(stdcallCalls, 2);
    EXPECT_EQ(cdeclCalls, 3);
}

TEST(CallingConvention, TestRuntimeExportsPlainNamesThatAreStdcall) {
    TestRuntime runtime;
    HMODULE library = LoadLibraryW(runtime.jvmLibraryPath().c_str());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"JNI_CreateJavaVM", "JNI_GetDefaultJavaVMInitArgs", "JVM_FindClassFromBootLoader"})
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    for (const char* decorated : {"JNI_CreateJavaVM@12", "_JNI_CreateJavaVM@12", "JNI_GetDefaultJavaVMInitArgs@4"})
        EXPECT_EQ(GetProcAddress(library, decorated), nullptr) << decorated << " is exported";

    if (kThirtyTwoBitProcess) {
        // Called through the plain name as a __stdcall function, many times
        // over: nothing is left on the stack, and each call is answered.
        const void* defaults = reinterpret_cast<const void*>(GetProcAddress(library, "JNI_GetDefaultJavaVMInitArgs"));
        struct {
            std::int32_t version;
            void* properties;
            std::int32_t checkSource;
            std::int32_t nativeStackSize;
            std::int32_t javaStackSize;
            std::int32_t rest[64];
        } record{};
        for (int call = 0; call < 1000; ++call) {
            record.version = 0x00010001;
            record.javaStackSize = 0;
            ASSERT_EQ(stackBytesLeftByCall(defaults, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&record))), 0u)
                << "call " << call;
            ASSERT_EQ(record.javaStackSize, 1048576) << "call " << call;
        }
    }
    FreeLibrary(library);
}

// The probe hands the runtime an exit hook of the __cdecl convention: the
// runtime notices when main calls System.exit, and ends the process as after
// any unexpected call.
TEST(CallingConvention, ExitHookOfTheWrongConventionIsCaught) {
    if (!kThirtyTwoBitProcess) GTEST_SKIP() << "x64 has one calling convention";
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    script.end = testjvm::MainEnd::Exit;
    script.exitCode = 3;
    for (const wchar_t* action : {L"main", L"main-cdecl"}) {
        TestRuntime runtime(testsupport::JvmVariant::Complete, script);
        testdriver::LaunchOptions options;
        options.executable = testsupport::builtFile(L"testruntime\\testjvm_probe.exe");
        options.arguments = {L"\"" + runtime.jvmLibraryPath() + L"\"", action};
        const bool wrong = std::wstring(action) == L"main-cdecl";
        EXPECT_EQ(testdriver::runToEnd(options, 30s), wrong ? testjvm::unexpectedCallExitCode : 3u) << action;
        const auto calls = runtime.record().unexpectedCalls();
        if (wrong) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], L"exit hook: left 4 bytes on the stack: it is not a JNICALL (__stdcall) function");
        } else {
            EXPECT_EQ(calls, std::vector<std::wstring>{});
            EXPECT_TRUE(runtime.record().has("exit-hook-returned"));
        }
    }
}

} // namespace
