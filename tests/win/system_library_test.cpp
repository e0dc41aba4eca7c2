// System libraries loaded on first use: nothing before, the system folder's
// copy at first use, one load shared by every caller and thread, kept for
// the life of the process; a library or export that is missing is a failure
// value with the name and the error code, never a crash.
#include "fixtures/discovery_fixtures.h"
#include "platform/system_library.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <vector>

namespace {

using platform::LoadFailure;
using platform::SystemLibrary;

// A system DLL that nothing else in this test process loads.
constexpr const wchar_t* kUnusedLibrary = L"wtsapi32.dll";

std::wstring systemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

std::wstring modulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, length);
}

TEST(SystemLibrary, LoadsFromTheSystemFolderAtFirstUseAndKeepsTheLibrary) {
    ASSERT_EQ(GetModuleHandleW(kUnusedLibrary), nullptr) << "loaded before the test";
    {
        SystemLibrary library{kUnusedLibrary};
        EXPECT_EQ(GetModuleHandleW(kUnusedLibrary), nullptr) << "loaded before its first use";
        const auto query = library.function<void()>("WTSQuerySessionInformationW");
        ASSERT_TRUE(query) << "error " << query.failure.error;
        HMODULE module = GetModuleHandleW(kUnusedLibrary);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(reinterpret_cast<void*>(query.call),
                  reinterpret_cast<void*>(GetProcAddress(module, "WTSQuerySessionInformationW")));
        const std::wstring path = modulePath(module);
        EXPECT_EQ(CompareStringOrdinal(path.c_str(), static_cast<int>(systemFolder().size()), systemFolder().c_str(),
                                       -1, TRUE),
                  CSTR_EQUAL)
            << "loaded from elsewhere";
        EXPECT_EQ(library.load(), std::nullopt);
    }
    EXPECT_NE(GetModuleHandleW(kUnusedLibrary), nullptr) << "freed with its object";
}

TEST(SystemLibrary, MissingLibraryOrExportIsAFailureWithItsCode) {
    struct Case {
        const wchar_t* library;
        const char* exportName;
        DWORD error;
    };
    for (const Case& c : {Case{L"no-such-library.dll", "Anything", ERROR_MOD_NOT_FOUND},
                          Case{L"kernel32.dll", "NoSuchExport", ERROR_PROC_NOT_FOUND}}) {
        SCOPED_TRACE(testing::Message() << c.exportName);
        SystemLibrary library{c.library};
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto function = library.function<void()>(c.exportName);
            EXPECT_FALSE(function);
            EXPECT_EQ(function.failure, (LoadFailure{c.library, c.error}));
        }
    }
}

TEST(SystemLibrary, IgnoresACopyBesideTheExecutable) {
    const std::wstring name = L"planted-system-library.dll";
    const std::wstring planted = testsupport::binaryFolder() + L"\\" + name;
    testsupport::copyFile(fixtures::loadableLibraryFile(), planted);
    SystemLibrary library{name.c_str()};
    EXPECT_EQ(library.load(), (LoadFailure{name, ERROR_MOD_NOT_FOUND}));
    // The search path does find the copy.
    HMODULE found = LoadLibraryW(name.c_str());
    EXPECT_NE(found, nullptr) << "the planted copy proves nothing";
    if (found) FreeLibrary(found);
    EXPECT_TRUE(DeleteFileW(planted.c_str()));
}

TEST(SystemLibrary, ConcurrentFirstUsesShareOneLoad) {
    constexpr const wchar_t* kName = L"hid.dll";  // nothing else here loads it
    ASSERT_EQ(GetModuleHandleW(kName), nullptr) << "loaded before the test";
    SystemLibrary library{kName};
    constexpr int kThreads = 8;
    std::vector<void*> found(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { found[i] = reinterpret_cast<void*>(library.function<void()>("HidD_GetHidGuid").call); });
    for (auto& thread : threads) thread.join();
    HMODULE module = GetModuleHandleW(kName);
    ASSERT_NE(module, nullptr);
    for (void* address : found) EXPECT_EQ(address, reinterpret_cast<void*>(GetProcAddress(module, "HidD_GetHidGuid")));
    // Loaded once: one FreeLibrary unloads it (the object is not used again).
    FreeLibrary(module);
    EXPECT_EQ(GetModuleHandleW(kName), nullptr) << "loaded more than once";
}

} // namespace
