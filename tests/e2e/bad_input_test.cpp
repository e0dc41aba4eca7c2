// Bad input for the real launcher: damaged, huge, unreadable or misplaced
// settings, registry entries and runtime files. One table: each case
// arranges its input, and the launch must end as the case says (message
// boxes, the missing-runtime dialog, the exit code, whether main ran), never
// crash or hang, and leave every file and folder as it was, but for the
// changes the case allows. The folders compared before and after are the
// case's whole world: application folder, APPDATA, working directory, the
// runtime and every folder the settings name.
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"
#include "support/images.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr std::uint32_t kFailed = 0xFFFFFFFF;
const std::wstring kMessage210 = L"Main class was not specified in INI file.";
constexpr std::size_t kMegabyte = 1 << 20;

// ---- folder snapshots ----

struct Entry {
    bool folder = false;
    ULONGLONG size = 0;
    ULONGLONG lastWrite = 0;  // files only: a folder's time changes with its entries
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::wstring, Entry>;

// Through "\\?\", so that names beyond MAX_PATH are listed too.
void walk(const std::wstring& folder, const std::wstring& relative, Snapshot& snapshot) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = data.cFileName;
        // The test runtime's own record of what it received.
        if (name == L"." || name == L".." || name == L"testjvm-record.txt") continue;
        const std::wstring path = relative + L"\\" + name;
        Entry entry;
        entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!entry.folder) {
            entry.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            entry.lastWrite = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime;
        }
        snapshot[path] = entry;
        if (entry.folder) walk(folder + L"\\" + name, path, snapshot);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

Snapshot snapshotOf(const std::vector<std::wstring>& folders) {
    Snapshot snapshot;
    for (const auto& folder : folders) {
        snapshot[folder] = Entry{true};
        walk(folder, folder, snapshot);
    }
    return snapshot;
}

// "+ path", "- path" or "~ path" for each difference.
std::vector<std::wstring> differences(const Snapshot& before, const Snapshot& after) {
    std::vector<std::wstring> changes;
    for (const auto& [path, entry] : before) {
        const auto found = after.find(path);
        if (found == after.end()) changes.push_back(L"- " + path);
        else if (!(found->second == entry)) changes.push_back(L"~ " + path);
    }
    for (const auto& [path, entry] : after)
        if (!before.count(path)) changes.push_back(L"+ " + path);
    return changes;
}

// ---- the world of one case ----

// Folders too large to make from inside Wine, made from the Linux side by
// ctest before the end-to-end tests run (tests/e2e/bad_input_folders.sh).
std::wstring largeFolders() {
    const std::wstring bin = testsupport::binaryFolder();
    return bin.substr(0, bin.find_last_of(L'\\')) + L"\\bad-input";
}

class World {
public:
    World() {
        for (const auto& folder : {app, appData, workDirectory}) testsupport::makeFolders(folder);
        testsupport::copyFile(testsupport::builtLauncher(), executable);
        set(L"Product Information", L"Product Name", L"Bad Input");
        set(L"Product Information", L"Product Code", L"{case}");
        set(L"Java Runtime Environment", L"JRE Path", runtime.home());
        set(L"Java Runtime Environment", L"Main Class", L"com.example.App");
        set(L"Class Path", L"Class Path", L"C:\\app\\app.jar");
        options.executable = executable;
        options.workingDirectory = workDirectory;
        options.environment[L"APPDATA"] = appData;
    }
    ~World() {
        for (HANDLE lock : locks) CloseHandle(lock);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One value of the settings file; an empty value removes the key.
    void set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
        auto& entries = sections[section];
        std::erase_if(entries, [&](const auto& entry) { return entry.first == key; });
        if (!value.empty()) entries.emplace_back(key, value);
        if (std::find(sectionOrder.begin(), sectionOrder.end(), section) == sectionOrder.end())
            sectionOrder.push_back(section);
    }
    // The settings file in UTF-16 with a byte-order mark.
    void writeSettings() const {
        std::wstring text;
        for (const auto& section : sectionOrder) {
            text += L"[" + section + L"]\r\n";
            for (const auto& [key, value] : sections.at(section)) text += key + L"=" + value + L"\r\n";
        }
        testsupport::writeUtf16File(settingsFile, text);
    }
    [[nodiscard]] std::wstring perUserSettingsFile() const { return appData + L"\\Bad Input\\{case}\\app.ini"; }

    // Opens the file without sharing it, so that no other process can read
    // it while the case runs.
    void lock(const std::wstring& path) {
        HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << testsupport::utf8(path);
        locks.push_back(handle);
    }
    // A runtime home of fixture files whose bin\server\jvm.dll is the given
    // bytes, chosen by "JRE Path".
    void useRuntimeLibrary(const std::string& bytes) {
        const std::wstring home = root / L"runtime";
        fixtures::makeRuntimeHome(home, {{}, true});
        testsupport::writeFile(home + L"\\bin\\server\\jvm.dll", bytes);
        chosenLibrary = home + L"\\bin\\server\\jvm.dll";
        set(L"Java Runtime Environment", L"JRE Path", home);
    }
    // Every jar of one of the large folders as the class path.
    void useClassPathFolder(const std::wstring& name) {
        set(L"Class Path", L"Class Path", largeFolders() + L"\\" + name + L"\\*.jar");
        watched.push_back(largeFolders() + L"\\" + name);
    }
    // A runtime registered under JavaSoft's JRE key instead of "JRE Path".
    std::wstring registryKey(const std::wstring& name) {
        set(L"Java Runtime Environment", L"JRE Path", L"");
        return L"Software\\JavaSoft\\Java Runtime Environment\\" + name;
    }

    testsupport::TempFolder root{L"badinput"};
    testsupport::TestRuntime runtime{testsupport::JvmVariant::Complete, e2e::applicationScript()};
    std::wstring app = root / L"app";
    std::wstring executable = app + L"\\app.exe";
    std::wstring settingsFile = app + L"\\app.ini";
    std::wstring appData = root / L"appdata";
    std::wstring workDirectory = root / L"cwd";
    std::wstring chosenLibrary = runtime.jvmLibraryPath();
    std::vector<std::wstring> watched{root.path(), runtime.home()};
    bool writeSettingsFile = true;  // false: the case made the file itself
    testdriver::LaunchOptions options;
    fixtures::RegistryKeys registry;

private:
    std::vector<std::wstring> sectionOrder;
    std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>> sections;
    std::vector<HANDLE> locks;
};

// ---- the table ----

enum class Ends {
    MainRan,          // main of the application class was called; exit code 0
    Message210,       // "Main class was not specified in INI file."; -1
    LoadFailure,      // the chosen library cannot be loaded (message 222); -1
    RuntimeDialog,    // no runtime fits: the missing-runtime dialog, cancelled; -1
    PairedExecutable  // the paired executable runs the application; 0
};

struct Case {
    const char* name;
    std::function<void(World&)> arrange;
    Ends ends;
    // More that the case checks in what the test runtime received.
    std::function<void(const World&, const testsupport::RuntimeRecord&)> check = nullptr;
    // Paths under the case's root that may appear or change.
    std::vector<std::wstring> allowedChanges = {};
};

std::wstring option(const testsupport::RuntimeRecord& record, const std::wstring& start) {
    for (const auto& recorded : record.options())
        if (recorded.text.rfind(start, 0) == 0) return recorded.text;
    return {};
}
std::vector<std::wstring> optionTexts(const testsupport::RuntimeRecord& record) {
    std::vector<std::wstring> texts;
    for (const auto& recorded : record.options()) texts.push_back(recorded.text);
    return texts;
}
std::size_t count(const std::wstring& text, wchar_t c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

std::string garbage() {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245 + 12345;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}
std::string fixtureBytes(const std::wstring& name) { return testsupport::readFile(fixtures::fixtureFile(name)); }
// A library of the architecture this launcher cannot load (32-bit x86 for the
// 64-bit launcher, x86-64 for launcher32.exe) with a paired executable: only
// the 64-bit launcher hands a 32-bit one on to it.
const Ends kOtherArchitectureWithPairedExecutable = sizeof(void*) == 8 ? Ends::PairedExecutable : Ends::LoadFailure;

// The 64-bit fixture library with another Machine in its file header.
std::string libraryForMachine(std::uint16_t machine) {
    std::string bytes = fixtureBytes(L"library_x64.dll");
    const auto offset = *reinterpret_cast<const std::uint32_t*>(bytes.data() + 0x3C);
    bytes[offset + 4] = static_cast<char>(machine & 0xFF);
    bytes[offset + 5] = static_cast<char>(machine >> 8);
    return bytes;
}

// The launcher's own splash window was made (GDI+ was loaded for it), and
// its thread ended, or the launch would not have ended.
void ownSplashWindowRan(const World&, const testsupport::RuntimeRecord& record) {
    const auto modules = record.loadedModulesAtDestroy();
    EXPECT_NE(std::find(modules.begin(), modules.end(), L"gdiplus.dll"), modules.end()) << "no own splash window";
}

const std::vector<Case> kCases = {
    // ---- the settings file ----
    {"GarbageSettingsFile",
     [](World& w) {
         testsupport::writeFile(w.settingsFile, garbage());
         w.writeSettingsFile = false;
     },
     Ends::Message210},
    {"SettingsFileIsAFolder",
     [](World& w) {
         testsupport::makeFolders(w.settingsFile);
         w.writeSettingsFile = false;
     },
     Ends::Message210},
    {"ByteOrderMarkOnly",
     [](World& w) {
         testsupport::writeFile(w.settingsFile, "\xFF\xFE");
         w.writeSettingsFile = false;
     },
     Ends::Message210},
    {"UnreadableSettingsFile",
     [](World& w) {
         w.writeSettings();
         w.writeSettingsFile = false;
         w.lock(w.settingsFile);
     },
     Ends::Message210},
    {"LoneSurrogatesInUtf16",
     [](World& w) {
         w.set(L"Java Runtime Environment", L"Virtual Machine Parameters", L"-Dlone=a\xD800" L"b\xDC00 -Dafter=1");
         w.set(L"\xDBFF" L"Broken", L"\xDC01", L"\xD800");
     },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         // Characters the code page cannot hold become its default character.
         EXPECT_EQ(option(record, L"-Dlone="), L"-Dlone=a?b?");
         EXPECT_EQ(option(record, L"-Dafter="), L"-Dafter=1");
     }},
    {"OneMegabyteInEveryKind",
     [](World& w) {
         // text, list, version, keyword, switch, tokens
         w.set(L"Application", L"Cmd", std::wstring(kMegabyte, L'c'));
         std::wstring classPath;
         while (classPath.size() < kMegabyte) classPath += L"C:\\app\\a.jar;";
         w.set(L"Class Path", L"Class Path", classPath);
         w.set(L"Java Runtime Environment", L"Minimum Version", std::wstring(kMegabyte, L'7'));
         w.set(L"Java Runtime Environment", L"Preferred versions", std::wstring(kMegabyte, L';'));
         w.set(L"Java Runtime Environment", L"JVM Type", std::wstring(kMegabyte, L's'));
         w.set(L"Application", L"Single Instance", std::wstring(kMegabyte, L'y'));
         w.set(L"Java Runtime Environment", L"Virtual Machine Parameters", L"-Dbig=" + std::wstring(kMegabyte, L'v'));
     },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         EXPECT_EQ(option(record, L"-Dbig=").size(), 6 + kMegabyte);
         EXPECT_EQ(count(option(record, L"-Djava.class.path="), L';'), (kMegabyte + 12) / 13);
         const auto arguments = record.mainArguments();
         ASSERT_TRUE(arguments && arguments->size() == 1);
         EXPECT_EQ(arguments->front().value_or(L"").size(), kMegabyte);
     }},
    {"UnbalancedQuotesInVmParameters",
     [](World& w) {
         w.set(L"Java Runtime Environment", L"Virtual Machine Parameters", L"-Dfirst=1 -Dx=\"open -Dy=1 -Dz=\"a b\"");
     },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         // Each quote pairs with the next one; the odd one out opens nothing
         // and stays in its option.
         const std::vector<std::wstring> expected{L"-Djava.class.path=C:\\app\\app.jar;", L"-Dfirst=1",
                                                  L"-Dx=open -Dy=1 -Dz=a", L"b\""};
         const auto texts = optionTexts(record);
         EXPECT_EQ(std::vector<std::wstring>(texts.begin(), texts.begin() + std::min(texts.size(), expected.size())),
                   expected);
     }},
    {"TwentyDigitVersionsInTheSettings",
     [](World& w) {
         w.set(L"Java Runtime Environment", L"Minimum Version", L"12345678901234567890");
         w.set(L"Java Runtime Environment", L"Maximum Version", L"99999999999999999999.1");
     },
     Ends::MainRan},  // "JRE Path" is taken without a version test
    {"TwentyDigitVersionInTheRegistry",
     [](World& w) {
         // The subkey's version does not parse: 0.0.0.0, within "any".
         ASSERT_TRUE(w.registry.add(HKEY_LOCAL_MACHINE, w.registryKey(L"12345678901234567890") + fixtures::kTestNameSuffix, 0,
                                    {{L"JavaHome", w.runtime.home()}}));
         w.set(L"Java Runtime Environment", L"Minimum Version", L"any");
         w.set(L"Java Runtime Environment", L"Maximum Version", L"any");
     },
     Ends::MainRan},
    // ---- class path folders ----
    {"ClassPathFolderWith20000Entries",
     [](World& w) { w.useClassPathFolder(L"many"); },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         EXPECT_EQ(count(option(record, L"-Djava.class.path="), L';'), 20000u);
     }},
    {"ClassPathNamesOf255Characters",
     [](World& w) { w.useClassPathFolder(L"long"); },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         const std::wstring classPath = option(record, L"-Djava.class.path=");
         EXPECT_EQ(count(classPath, L';'), 3u);
         for (const wchar_t letter : {L'a', L'b', L'c'})
             EXPECT_NE(classPath.find(L"\\long\\" + std::wstring(251, letter) + L".jar;"), std::wstring::npos);
     }},
    // ---- the per-user settings file and APPDATA ----
    {"UnreadablePerUserFile",
     [](World& w) {
         // It exists, so it is the one read, and it reads as empty: no "JRE
         // Path", and no runtime elsewhere.
         testsupport::writeUtf16File(w.perUserSettingsFile(),
                                     L"[Java Runtime Environment]\r\nJRE Path=" + w.runtime.home() + L"\r\n");
         w.lock(w.perUserSettingsFile());
     },
     Ends::RuntimeDialog},
    {"AppDataOf300Characters",
     [](World& w) {
         // Longer than the 260 characters a first reading of it would take.
         std::wstring appData = w.root / L"deep";
         while (appData.size() < 300) appData += L"\\" + std::wstring(std::min<std::size_t>(60, 300 - appData.size()), L'd');
         w.options.environment[L"APPDATA"] = appData;
         testsupport::writeUtf16File(L"\\\\?\\" + appData + L"\\Bad Input\\{case}\\app.ini",
                                     L"[Java Runtime Environment]\r\nJRE Path=" + w.runtime.home() + L"\r\n");
         // Only the per-user file names a runtime.
         w.set(L"Java Runtime Environment", L"JRE Path", w.root / L"no-runtime-here");
     },
     Ends::MainRan},
    {"AppDataMissing", [](World& w) { w.options.environment[L"APPDATA"] = std::nullopt; }, Ends::MainRan},
    {"AppDataIsAFile",
     [](World& w) {
         testsupport::writeFile(w.root / L"appdata-file", "a file");
         w.options.environment[L"APPDATA"] = w.root / L"appdata-file";
     },
     Ends::MainRan},
    // ---- the registry ----
    {"JavaHomeOfTypeDword",
     [](World& w) {
         const std::wstring key = w.registryKey(L"1.8.0_202") + fixtures::kTestNameSuffix;
         const DWORD value = 0x00430043;
         ASSERT_TRUE(w.registry.add(HKEY_LOCAL_MACHINE, key, 0));
         ASSERT_TRUE(w.registry.setValue(HKEY_LOCAL_MACHINE, key, 0, L"JavaHome", REG_DWORD, &value, sizeof value));
     },
     Ends::RuntimeDialog},
    {"JavaHomeOfOddBinaryLength",
     [](World& w) {
         const std::wstring key = w.registryKey(L"1.8.0_202") + fixtures::kTestNameSuffix;
         ASSERT_TRUE(w.registry.add(HKEY_LOCAL_MACHINE, key, 0));
         ASSERT_TRUE(w.registry.setValue(HKEY_LOCAL_MACHINE, key, 0, L"JavaHome", REG_BINARY, "C\0:", 3));
     },
     Ends::RuntimeDialog},
    {"JavaHomeAsMultiStringIsReadToItsFirstNul",
     [](World& w) {
         const std::wstring key = w.registryKey(L"1.8.0_202") + fixtures::kTestNameSuffix;
         std::wstring data = w.runtime.home() + std::wstring(1, L'\0') + L"C:\\elsewhere" + std::wstring(2, L'\0');
         ASSERT_TRUE(w.registry.add(HKEY_LOCAL_MACHINE, key, 0));
         ASSERT_TRUE(w.registry.setValue(HKEY_LOCAL_MACHINE, key, 0, L"JavaHome", REG_MULTI_SZ, data.data(),
                                         static_cast<DWORD>(data.size() * sizeof(wchar_t))));
     },
     Ends::MainRan},
    {"SubkeyNameOf255Characters",
     [](World& w) {
         std::wstring name = L"1.8.0_202-";
         name += std::wstring(255 - name.size() - std::wcslen(fixtures::kTestNameSuffix), L'x') + fixtures::kTestNameSuffix;
         ASSERT_EQ(name.size(), 255u);
         ASSERT_TRUE(w.registry.add(HKEY_LOCAL_MACHINE, w.registryKey(name), 0, {{L"JavaHome", w.runtime.home()}}));
     },
     Ends::MainRan},
    // ---- the JVM library ("Pair Product" set, so that its header is read) ----
    {"JvmLibraryIsNoPeFile",
     [](World& w) {
         w.useRuntimeLibrary("this is not a library\r\n");
         w.set(L"Application", L"Pair Product", w.app + L"\\app32.exe");
     },
     Ends::LoadFailure},
    {"TruncatedPeFile",
     [](World& w) {
         // The DOS header survives; the NT headers it points to are cut off.
         w.useRuntimeLibrary(fixtureBytes(L"library_i686.dll").substr(0, 0x60));
         w.set(L"Application", L"Pair Product", w.app + L"\\app32.exe");
     },
     Ends::LoadFailure},
    {"JvmLibraryForArm64",
     [](World& w) {
         w.useRuntimeLibrary(libraryForMachine(0xAA64));
         w.set(L"Application", L"Pair Product", w.app + L"\\app32.exe");
     },
     Ends::LoadFailure},
    {"JvmLibraryOfTheOtherArchitectureWithoutPairedExecutable",
     [](World& w) { w.useRuntimeLibrary(testsupport::readFile(fixtures::otherArchitectureLibraryFile())); },
     Ends::LoadFailure},
    {"JvmLibraryOfTheOtherArchitectureWithPairedExecutable",
     [](World& w) {
         w.useRuntimeLibrary(testsupport::readFile(fixtures::otherArchitectureLibraryFile()));
         testsupport::copyFile(testsupport::builtFile(L"recording_child.exe"), w.app + L"\\app32.exe");
         w.set(L"Application", L"Pair Product", w.app + L"\\app32.exe");
         w.options.environment[L"RECORDING_CHILD_OUTPUT"] = w.root / L"paired.txt";
     },
     kOtherArchitectureWithPairedExecutable,
     [](const World& w, const testsupport::RuntimeRecord&) {
         if (kOtherArchitectureWithPairedExecutable == Ends::LoadFailure) {
             EXPECT_FALSE(testsupport::fileExists(w.root / L"paired.txt")) << "launcher32.exe has no paired executable";
         }
     },
     {L"paired.txt"}},
    // ---- the splash: a window of size 0 or none, never a crash or a hang ----
    {"SplashScreenIsAFolder",
     [](World& w) {
         testsupport::makeFolders(w.root / L"splash.png");
         w.set(L"Display", L"Splash Screen", w.root / L"splash.png");
     },
     Ends::MainRan,
     ownSplashWindowRan},
    {"SplashScreenOfGarbage",
     [](World& w) {
         testsupport::writeFile(w.root / L"splash.png", std::string("\x89PNG\r\n\x1a\n", 8) + garbage());
         w.set(L"Display", L"Splash Screen", w.root / L"splash.png");
         w.set(L"Display", L"Splash Screen Shadow", L"true");
     },
     Ends::MainRan,
     ownSplashWindowRan},
    {"SplashScreenNameOfOneMegabyteToTheNativeSplash",
     [](World& w) {
         w.runtime.addNativeSplash();
         w.set(L"Display", L"Splash Screen", L"C:\\" + std::wstring(kMegabyte, L's'));
         w.set(L"Display", L"Preffer Native Splash Screen", L"Yes");
     },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         const auto loaded = record.first("SplashLoadFile");
         ASSERT_TRUE(loaded);
         EXPECT_EQ(loaded->field(1).size(), 3 + kMegabyte);
         EXPECT_EQ(record.all("SplashClose").size(), 1u);
     }},
    {"SplashScreenNameOfOneMegabyteToTheOwnWindow",
     [](World& w) { w.set(L"Display", L"Splash Screen", L"C:\\" + std::wstring(kMegabyte, L's')); },
     Ends::MainRan,
     ownSplashWindowRan},
    {"NativeSplashLibraryIsNoPeFile",
     [](World& w) {
         testsupport::writeFile(w.runtime.binFolder() + L"\\splashscreen.dll", "this is not a library\r\n");
         testsupport::writePng(w.root / L"splash.png", testsupport::patternPicture(20, 10));
         w.set(L"Display", L"Splash Screen", w.root / L"splash.png");
         w.set(L"Display", L"Preffer Native Splash Screen", L"Yes");
     },
     Ends::MainRan,
     ownSplashWindowRan},
    // ---- output files ----
    {"OutputFolderCannotBeCreated",
     [](World& w) {
         testsupport::writeFile(w.root / L"blocker", "a file where a folder would go");
         w.set(L"Application", L"Output File", w.root / L"blocker\\logs\\out.log");
         w.set(L"Application", L"Error File", w.root / L"blocker\\logs\\err.log");
     },
     Ends::MainRan,
     [](const World& w, const testsupport::RuntimeRecord& record) {
         // The streams stay as they were; the launch goes on.
         const auto streams = record.all("FileOutputStream");
         ASSERT_EQ(streams.size(), 2u);
         EXPECT_EQ(streams[0].field(0), w.root / L"blocker\\logs\\out.log");
         EXPECT_EQ(streams[0].field(2).rfind(L"error ", 0), 0u);
         EXPECT_EQ(streams[1].field(2).rfind(L"error ", 0), 0u);
     }},
    {"TimeStampTooLongToWrite",
     [](World& w) {
         // The formatters' 260-character buffer cannot hold it: the stamp is
         // left out. (Wine's formatters crash from 268 characters on in a
         // 32-bit process, from about 290 on in a 64-bit one.)
         w.set(L"Application", L"Output File", w.root / (L"logs\\out-%" + std::wstring(265, L'x') + L"%.log"));
     },
     Ends::MainRan,
     [](const World& w, const testsupport::RuntimeRecord& record) {
         ASSERT_EQ(record.all("FileOutputStream").size(), 1u);
         EXPECT_EQ(record.all("FileOutputStream").front().field(0), w.root / L"logs\\out-.log");
     },
     {L"logs", L"logs\\out-.log"}},
    // What the settings do ask for is the one change allowed.
    {"OutputFolderIsMadeWhereTheSettingsSay",
     [](World& w) { w.set(L"Application", L"Output File", w.root / L"logs\\2024\\out.log"); },
     Ends::MainRan,
     [](const World&, const testsupport::RuntimeRecord& record) {
         ASSERT_EQ(record.all("FileOutputStream").size(), 1u);
         EXPECT_EQ(record.all("FileOutputStream").front().field(2), L"opened");
     },
     {L"logs", L"logs\\2024", L"logs\\2024\\out.log"}},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BadInput : public testing::TestWithParam<Case> {};

TEST_P(BadInput, EndsAsSpecifiedAndChangesNothingElse) {
    const Case& c = GetParam();
    World world;
    c.arrange(world);
    if (testing::Test::HasFatalFailure()) return;
    if (world.writeSettingsFile) world.writeSettings();

    const Snapshot before = snapshotOf(world.watched);
    const fixtures::LaunchOutcome outcome = fixtures::awaitEnd(testdriver::Process::start(world.options), 120s);
    ASSERT_TRUE(outcome.exitCode) << "still running after two minutes";
    const testsupport::RuntimeRecord record = world.runtime.record();
    const bool mainRan = record.mainArguments().has_value();

    switch (c.ends) {
    case Ends::MainRan:
        EXPECT_TRUE(outcome.messages.empty()) << testsupport::utf8(outcome.messages.front());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        EXPECT_TRUE(mainRan);
        EXPECT_EQ(*outcome.exitCode, 0u);
        break;
    case Ends::Message210:
        EXPECT_EQ(outcome.messages, std::vector<std::wstring>{kMessage210});
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        EXPECT_EQ(*outcome.exitCode, kFailed);
        break;
    case Ends::LoadFailure:
        ASSERT_EQ(outcome.messages.size(), 1u);
        EXPECT_EQ(outcome.messages.front().rfind(fixtures::loadFailureMessageStart(world.chosenLibrary), 0), 0u)
            << testsupport::utf8(outcome.messages.front());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        EXPECT_EQ(*outcome.exitCode, kFailed);
        break;
    case Ends::RuntimeDialog:
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 1);
        EXPECT_EQ(*outcome.exitCode, kFailed);
        break;
    case Ends::PairedExecutable:
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_EQ(outcome.missingRuntimeDialogs, 0);
        EXPECT_EQ(*outcome.exitCode, 0u);
        for (int i = 0; i < 200 && !testsupport::fileExists(world.root / L"paired.txt"); ++i)
            std::this_thread::sleep_for(25ms);
        EXPECT_TRUE(testsupport::fileExists(world.root / L"paired.txt")) << "the paired executable did not run";
        break;
    }
    if (c.ends != Ends::MainRan) {
        EXPECT_FALSE(mainRan);
    }
    if (c.check) c.check(world, record);

    std::vector<std::wstring> unexpected;
    for (const auto& change : differences(before, snapshotOf(world.watched))) {
        const bool allowed = std::any_of(c.allowedChanges.begin(), c.allowedChanges.end(), [&](const auto& path) {
            return change.substr(2) == world.root / path;
        });
        if (!allowed) unexpected.push_back(change);
    }
    EXPECT_TRUE(unexpected.empty()) << testsupport::utf8(unexpected.front()) << " and " << unexpected.size() - 1
                                    << " more";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
