// The launcher's own path, read whole however long, and the settings file
// path formed from it. Wine starts no program from a path of MAX_PATH
// characters or more, so the long paths are given to this process's own
// entry in the loader's module list, which GetModuleFileNameW reads.
#include "config/settings_file.h"
#include "config/settings_paths.h"
#include "core/launcher.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Replaces the full name of this process's main module in the loader's list
// for the life of the object.
class ModuleNameOverride {
public:
    // Lends the loader the buffer of name_, which must stay unchanged while the object lives. When
    // the entry is not found nothing is altered, so a test has to check active() before relying on
    // the name.
    explicit ModuleNameOverride(std::wstring name) : name_(std::move(name)) {
        entry_ = mainModuleEntry();
        if (!entry_) return;
        saved_ = entry_->FullDllName;
        entry_->FullDllName.Buffer = name_.data();
        // Both lengths are in bytes and must fit 16 bits: 32,000 characters give 64,000, and
        // 32,766 is the most that fits with the terminator. Length leaves the terminator out,
        // MaximumLength includes it.
        entry_->FullDllName.Length = static_cast<USHORT>(name_.size() * sizeof(wchar_t));
        entry_->FullDllName.MaximumLength = static_cast<USHORT>((name_.size() + 1) * sizeof(wchar_t));
    }
    // Runs before name_ is destroyed, so the loader's list never points to freed memory.
    ~ModuleNameOverride() {
        if (entry_) entry_->FullDllName = saved_;
    }
    // A copy would hold its own name_ and restore the entry a second time, perhaps while another
    // override is in force.
    ModuleNameOverride(const ModuleNameOverride&) = delete;
    ModuleNameOverride& operator=(const ModuleNameOverride&) = delete;
    [[nodiscard]] bool active() const { return entry_ != nullptr; }

private:
    // Walks from the process environment block to the loader's module list and returns the
    // executable's entry, or null if the query fails or no entry matches.
    static LDR_DATA_TABLE_ENTRY* mainModuleEntry() {
        using QueryFunction = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
        const auto query = reinterpret_cast<QueryFunction>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
        PROCESS_BASIC_INFORMATION information{};
        if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &information, sizeof information, nullptr) != 0)
            return nullptr;
        const PEB* peb = information.PebBaseAddress;
        void* const base = GetModuleHandleW(nullptr);
        LIST_ENTRY* const head = &peb->Ldr->InMemoryOrderModuleList;
        // The list is circular and its head is no module, so reaching the head again is the end.
        for (LIST_ENTRY* link = head->Flink; link != head; link = link->Flink) {
            // The link lies inside the record, so its offset is subtracted to get the record's
            // start.
            auto* entry = CONTAINING_RECORD(link, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
            if (entry->DllBase == base) return entry;
        }
        return nullptr;
    }

    std::wstring name_;
    LDR_DATA_TABLE_ENTRY* entry_ = nullptr;
    UNICODE_STRING saved_{};
};

// Answers every message box this process shows with OK and keeps its text.
class BoxAnswerer {
public:
    BoxAnswerer()
        : thread_([this] {
              while (!stop_) {
                  for (HWND window : testdriver::topLevelWindows(GetCurrentProcessId())) {
                      // An answered box may still be on screen at the next poll; last_ keeps it
                      // from being recorded twice. Only the worker thread uses last_, so it needs
                      // no lock.
                      if (testdriver::windowClass(window) != L"#32770" || window == last_) continue;
                      last_ = window;
                      const auto box = testdriver::readMessageBox(window);
                      {
                          const std::lock_guard lock(mutex_);
                          texts_.push_back(box.text);
                      }
                      // Pressed after the text is stored: once the call that showed the box
                      // returns, texts() already holds it.
                      testdriver::pressButton(window, IDOK);
                  }
                  Sleep(20);
              }
          }) {}
    ~BoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    [[nodiscard]] std::vector<std::wstring> texts() {
        const std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::atomic<bool> stop_{false};
    HWND last_ = nullptr;
    std::mutex mutex_;
    std::vector<std::wstring> texts_;
    // Declared last, so that the flag, mutex and list it uses are constructed before the thread
    // starts.
    std::thread thread_;
};

// Adds folders of up to 60 letters until only the file name is missing. For 259 and viewer.exe the
// path grows from 7 to 68, 129, 190 and 248 characters; a backslash and the 10 of the name make
// 259.
std::wstring pathOfLength(std::size_t length, const std::wstring& fileName) {
    std::wstring path = L"C:\\Apps";
    while (path.size() + 1 + fileName.size() < length) {
        const std::size_t room = length - path.size() - 1 - fileName.size();
        path += L"\\" + std::wstring(std::min<std::size_t>(room > 1 ? room - 1 : 1, 60), L'd');
    }
    path += L"\\" + fileName;
    return path;
}

TEST(ExecutablePath, LongModulePathsAreReadWhole) {
    // The lengths lie on both sides of MAX_PATH, 260, and of its double, where a buffer that is
    // too small or grown once would cut the path.
    for (const std::size_t length : {259u, 260u, 261u, 300u, 519u, 520u, 521u, 2000u, 32000u}) {
        const std::wstring path = pathOfLength(length, L"viewer.exe");
        ASSERT_EQ(path.size(), length);
        const ModuleNameOverride name(path);
        ASSERT_TRUE(name.active()) << "main module not found in the loader's list";
        EXPECT_EQ(executablePath(nullptr), path) << length << " characters";
        const auto settings = settingsFilePath(nullptr);
        // Only the three letters after the dot are replaced.
        EXPECT_EQ(settings, path.substr(0, path.size() - 3) + L"ini") << length << " characters";
    }
}

// A folder whose full path is longer than MAX_PATH, inside a temporary one.
std::wstring makeLongFolder(const testsupport::TempFolder& root) {
    // Each step adds 51 characters, so the folder alone exceeds MAX_PATH while each component
    // stays short enough for the file system.
    std::wstring folder = root.path();
    while (folder.size() < 300) folder += L"\\" + std::wstring(50, L'f');
    testsupport::makeFolders(folder);
    return folder;
}

TEST(ExecutablePath, SettingsStoresWorkBeyondMaxPath) {
    const testsupport::TempFolder root{L"long"};
    const std::wstring folder = makeLongFolder(root);
    ASSERT_TRUE(testsupport::fileExists(folder));
    ProfileSettingsFile file(folder + L"\\app.ini");
    EXPECT_TRUE(file.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\jre"));  // a new file
    EXPECT_TRUE(file.writeValue(L"Java Runtime Environment", L"Main Class", L"a.B"));    // an existing one
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"JRE Path"), L"C:\\jre");
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"a.B");
    // One name shows that the second write went into the existing section and did not open
    // another.
    EXPECT_EQ(file.sectionNames(), std::vector<std::wstring>{L"Java Runtime Environment"});
}

TEST(ExecutablePath, ReadSettingsFindsTheFileBesideALongModulePath) {
    const testsupport::TempFolder root{L"long"};
    const std::wstring folder = makeLongFolder(root);
    testsupport::writeFile(folder + L"\\app.ini", "[Java Runtime Environment]\r\nMain Class=com.acme.Start\r\n");

    // In place before readSettings runs, as the settings path is formed from the module name. No
    // app.exe has to exist there.
    const ModuleNameOverride name(folder + L"\\app.exe");
    ASSERT_TRUE(name.active());
    BoxAnswerer boxes;
    Launcher launcher;
    EXPECT_TRUE(launcher.readSettings());
    // The dots of the class name in the file have become slashes.
    EXPECT_EQ(launcher.mainClassName.value, L"com/acme/Start");
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(ExecutablePath, NoDotAnywhereFormsNoSettingsFileSilently) {
    const ModuleNameOverride name(L"C:\\Apps\\Viewer\\viewer");
    ASSERT_TRUE(name.active());
    BoxAnswerer boxes;
    EXPECT_EQ(executablePath(nullptr), L"C:\\Apps\\Viewer\\viewer");
    // Without a dot there is no extension to replace, so no path is formed, although the module
    // path itself is read.
    EXPECT_EQ(settingsFilePath(nullptr), std::nullopt);
    Launcher launcher;
    EXPECT_FALSE(launcher.readSettings());
    // Gives the answering thread several of its 20 ms polls to notice a box before the list is
    // checked.
    Sleep(100);
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(ExecutablePath, FailureShowsMessage202With208EachTime) {
    // An empty module name makes GetModuleFileNameW return 0.
    const ModuleNameOverride name(L"");
    ASSERT_TRUE(name.active());
    // The code the launcher reports is the one GetModuleFileNameW leaves.
    wchar_t buffer[MAX_PATH];
    SetLastError(0xDEAD);
    ASSERT_EQ(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u);
    // Read at once, before another call can replace it; the expected message text is built from
    // this value.
    const DWORD error = GetLastError();
    BoxAnswerer boxes;
    EXPECT_EQ(executablePath(nullptr), std::nullopt);
    Launcher launcher;
    EXPECT_FALSE(launcher.readSettings());
    const auto texts = boxes.texts();
    // One box comes from executablePath and one from readSettings, so the first failure does not
    // silence the second.
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& text : texts)
        EXPECT_EQ(text, L"Windows exception: failed to get the module path (errno = " + std::to_wstring(error) + L").\n");
}

} // namespace
