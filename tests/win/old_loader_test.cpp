// Loading libraries on a loader that rejects the LOAD_LIBRARY_SEARCH_* flags
// with ERROR_INVALID_PARAMETER, as Windows Vista and Windows 7 without
// KB2533623 do, played through the platform's seam: system libraries still
// come from the system folder, and a runtime's libraries still take their
// dependencies from their own folder and the runtime's bin folder, not from
// copies in the current directory or beside the executable.
#include "fixtures/discovery_fixtures.h"
#include "platform/library.h"
#include "platform/system_library.h"
#include "support/test_files.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using testsupport::TempFolder;

std::atomic<int> rejectedLoads{0};

void* rejectingSearchFlags(const wchar_t* name, std::uint32_t flags) {
    constexpr std::uint32_t kSearchFlags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                           LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                           LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    if (flags & kSearchFlags) {
        ++rejectedLoads;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return LoadLibraryExW(name, nullptr, flags);
}

std::wstring systemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

std::wstring modulePath(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(name), path, MAX_PATH);
    return std::wstring(path, length);
}

bool samePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Files that the test places and removes again: copies of a library where a
// search would find them.
class PlantedFiles {
public:
    PlantedFiles() = default;
    PlantedFiles(const PlantedFiles&) = delete;
    PlantedFiles& operator=(const PlantedFiles&) = delete;
    ~PlantedFiles() {
        for (const auto& path : paths_) {
            DeleteFileW(path.c_str());
            DeleteFileW((path + L".loaded").c_str());
        }
    }
    void add(const std::wstring& source, const std::wstring& path) {
        testsupport::copyFile(source, path);
        paths_.push_back(path);
    }

private:
    std::vector<std::wstring> paths_;
};

class OldLoader : public testing::Test {
protected:
    void SetUp() override {
        rejectedLoads = 0;
        GetCurrentDirectoryW(MAX_PATH, previousDirectory_);
        SetCurrentDirectoryW(current.path().c_str());
        platform::useLoadLibraryEx(rejectingSearchFlags);
    }
    void TearDown() override {
        platform::useLoadLibraryEx(nullptr);
        SetCurrentDirectoryW(previousDirectory_);
    }

    // The decoys of a library's name: in the current directory and beside
    // the executable, where the search path looks first.
    void plantDecoys(const std::wstring& source, const std::wstring& name) {
        planted.add(source, current / name);
        planted.add(source, testsupport::binaryFolder() + L"\\" + name);
    }
    [[nodiscard]] bool decoyLoaded(const std::wstring& name) const {
        return testsupport::fileExists(current / (name + L".loaded")) ||
               testsupport::fileExists(testsupport::binaryFolder() + L"\\" + name + L".loaded");
    }

    TempFolder current{L"old-loader-cwd"};
    PlantedFiles planted;

private:
    wchar_t previousDirectory_[MAX_PATH] = {};
};

// A library of a made-up name in the system folder, with copies in the
// current directory and beside the executable: both ways of loading a system
// library take the system folder's file, by its full path.
TEST_F(OldLoader, SystemLibrariesComeFromTheSystemFolderByTheirFullPath) {
    const std::wstring tag = std::to_wstring(GetCurrentProcessId());
    const std::wstring byLibrary = L"old-loader-library-" + tag + L".dll";
    const std::wstring bySystemLibrary = L"old-loader-system-library-" + tag + L".dll";
    for (const auto& name : {byLibrary, bySystemLibrary}) {
        planted.add(fixtures::loadableLibraryFile(), systemFolder() + L"\\" + name);
        plantDecoys(fixtures::loadableLibraryFile(), name);
    }

    {
        const platform::Library library = platform::Library::loadFromSystemFolder(byLibrary);
        ASSERT_TRUE(library) << GetLastError();
        EXPECT_TRUE(samePath(modulePath(byLibrary.c_str()), systemFolder() + L"\\" + byLibrary))
            << testsupport::utf8(modulePath(byLibrary.c_str()));
    }
    EXPECT_EQ(GetModuleHandleW(byLibrary.c_str()), nullptr) << "freed with its object";

    platform::SystemLibrary systemLibrary{bySystemLibrary.c_str()};
    EXPECT_TRUE(systemLibrary.function<int()>("fixtureLibraryAnswer"));
    EXPECT_TRUE(samePath(modulePath(bySystemLibrary.c_str()), systemFolder() + L"\\" + bySystemLibrary))
        << testsupport::utf8(modulePath(bySystemLibrary.c_str()));
    FreeLibrary(GetModuleHandleW(bySystemLibrary.c_str()));  // so that its file can go

    EXPECT_EQ(rejectedLoads, 2) << "each load tried the flag first";
}

// jvm.dll imports a library of a made-up name from the runtime's bin folder;
// splashscreen.dll, in that folder itself, imports one beside it. Copies in
// the current directory and beside the executable are not taken.
TEST_F(OldLoader, ARuntimesLibrariesTakeTheirDependenciesFromTheRuntime) {
    testjvm::Script script;
    script.mainClass = L"com/example/App";
    const testsupport::TestRuntime runtime(testsupport::JvmVariant::WithUnlistedDependency, script);
    runtime.addNativeSplash(testsupport::NativeSplashVariant::WithDependency);
    const std::wstring splashDependency = testsupport::builtFile(L"testruntime\\splash_dependency.dll");
    testsupport::copyFile(splashDependency, runtime.binFolder() + L"\\splash_dependency.dll");
    plantDecoys(testsupport::builtFile(L"testruntime\\dependencies\\testjvm-unlisted.dll"), L"testjvm-unlisted.dll");
    plantDecoys(splashDependency, L"splash_dependency.dll");

    {
        const platform::Library jvm = platform::Library::loadRuntimeLibrary(runtime.jvmLibraryPath(), runtime.binFolder());
        ASSERT_TRUE(jvm) << GetLastError();
        EXPECT_TRUE(jvm.symbol("JNI_CreateJavaVM"));
        EXPECT_TRUE(samePath(modulePath(L"testjvm-unlisted.dll"), runtime.binFolder() + L"\\testjvm-unlisted.dll"))
            << testsupport::utf8(modulePath(L"testjvm-unlisted.dll"));
    }
    EXPECT_FALSE(decoyLoaded(L"testjvm-unlisted.dll"));
    // Loaded ahead of the runtime, it stays; the launcher never frees a runtime.
    FreeLibrary(GetModuleHandleW(L"testjvm-unlisted.dll"));
    {
        const platform::Library splash =
            platform::Library::loadRuntimeLibrary(runtime.binFolder() + L"\\splashscreen.dll", runtime.binFolder());
        ASSERT_TRUE(splash) << GetLastError();
        EXPECT_TRUE(splash.symbol("SplashInit"));
    }
    EXPECT_TRUE(testsupport::fileExists(runtime.binFolder() + L"\\splash_dependency.dll.loaded"));
    EXPECT_FALSE(decoyLoaded(L"splash_dependency.dll"));
    EXPECT_EQ(rejectedLoads, 2) << "each load tried the flags first";
}

} // namespace
