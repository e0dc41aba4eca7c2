// The settings model over any settings file: the file is the input, read as
// the launcher reads it (readSettings) and then written one value into, as
// the missing-runtime dialog does. Input: one byte choosing the key written,
// one byte giving the length in UTF-16 units of the value written, the value,
// then the bytes of the file.
#include "config/settings_lists.h"
#include "config/settings_switches.h"
#include "config/settings_file.h"
#include "core/launcher.h"
#include "platform/environment.h"
#include "support/fuzz_input.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace {

// The keys the launcher reads, section first.
const std::array<std::pair<const wchar_t*, const wchar_t*>, 21> kKeys{{
    {L"Product Information", L"Product Name"},
    {L"Product Information", L"Product Code"},
    {L"Java Runtime Environment", L"Minimum Version"},
    {L"Java Runtime Environment", L"Maximum Version"},
    {L"Java Runtime Environment", L"Preferred versions"},
    {L"Java Runtime Environment", L"JRE Path"},
    {L"Java Runtime Environment", L"JVM Type"},
    {L"Java Runtime Environment", L"Main Class"},
    {L"Java Runtime Environment", L"Virtual Machine Parameters"},
    {L"Java Runtime Environment+", L"Virtual Machine Parameters"},
    {L"Java Runtime Environment+", L"Main Class"},
    {L"Application", L"Application Type"},
    {L"Application", L"Single Instance"},
    {L"Application", L"Output File"},
    {L"Application", L"Cmd"},
    {L"Application+", L"Cmd"},
    {L"Class Path", L"Class Path"},
    {L"Display", L"Splash Screen"},
    {L"Display", L"Preffer Native Splash Screen"},
    {L"Embedded", L"New Key"},  // neither section nor key is in a settings file
    {L"application", L"output file"},
}};

struct Workspace {
    std::filesystem::path folder;
    std::wstring executable;
    std::wstring settingsFile;
};

constexpr const char* kFolderPrefix = "launcher-fuzz-settings-";

// Each input makes the process's folder and removes it again. A process that
// ends inside an input (a finding, or a forked job ended by its parent)
// leaves its folder behind; the next process removes those of processes
// that no longer run.
void removeFoldersOfEndedProcesses(const std::filesystem::path& parent) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const std::string pid = name.substr(std::char_traits<char>::length(kFolderPrefix));
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!std::filesystem::exists("/proc/" + pid)) std::filesystem::remove_all(entry.path(), ignored);
    }
}

// The folder of this process on the memory file system.
const Workspace& workspace() {
    static const Workspace instance = [] {
        const std::filesystem::path parent = "/dev/shm";
        removeFoldersOfEndedProcesses(parent);
        Workspace w;
        w.folder = parent / (kFolderPrefix + std::to_string(getpid()));
        std::wstring windowsFolder = L"\\" + w.folder.relative_path().wstring();
        for (wchar_t& c : windowsFolder)
            if (c == L'/') c = L'\\';
        w.executable = windowsFolder + L"\\app.exe";
        w.settingsFile = windowsFolder + L"\\app.ini";
        (void)platform::setEnvironmentVariable(L"APPDATA", windowsFolder + L"\\appdata");
        return w;
    }();
    return instance;
}

struct FolderOfOneInput {
    explicit FolderOfOneInput(const Workspace& w) : folder(w.folder) {
        std::filesystem::create_directories(folder / "appdata");
    }
    ~FolderOfOneInput() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

std::u16string valueOf(const ProfileSettingsFile& file, std::size_t key) {
    return toUtf16(file.readValue(kKeys[key].first, kKeys[key].second));
}

void checkReadSettings(const Workspace& w) {
    Launcher launcher;
    const bool read = launcher.readSettingsFrom(w.executable, w.settingsFile);
    const LayeredSettingsFile settings(w.settingsFile, EmbeddedSettings{});
    const std::wstring mainClass = settings.readValue(L"Java Runtime Environment", L"Main Class");
    FUZZ_CHECK(read == !mainClass.empty());
    if (read) {
        FUZZ_CHECK(launcher.mainClassName.value.size() == mainClass.size());
        FUZZ_CHECK(launcher.mainClassName.value.find(L'.') == std::wstring::npos);
    }
    // The list rule: the entries joined by ";" give back the value, less a
    // final ";".
    const std::wstring preferred = settings.readValue(L"Java Runtime Environment", L"Preferred versions");
    std::wstring joined;
    for (std::size_t i = 0; i < launcher.preferredVersions.value.size(); ++i)
        joined += (i ? L";" : L"") + launcher.preferredVersions.value[i];
    if (!preferred.empty() && preferred.back() == L';') joined += L';';
    FUZZ_CHECK(joined == preferred);
}

} // namespace

// Every value read parses the whole file anew, which allocates a lot: a
// smaller quarantine keeps the allocator's pages warm (use after free is
// still caught within the last 16 MB freed), and shorter allocation stacks
// cost less to record.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:malloc_context_size=4"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t key = data[0] % kKeys.size();
    const std::size_t valueBytes = std::min<std::size_t>(data[1] * 2u, size - 2);
    std::wstring value = fuzz::utf16Text(data + 2, valueBytes);
    // A profile value is one line and ends at a NUL.
    std::erase_if(value, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; });

    const Workspace& w = workspace();
    const FolderOfOneInput folder(w);
    {
        std::ofstream file(w.folder / "app.ini", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 2 + valueBytes),
                   static_cast<std::streamsize>(size - 2 - valueBytes));
    }
    checkReadSettings(w);

    // A written value reads back unchanged, and no other value changes. Each
    // file read parses the whole file, so a fifth of the other keys are
    // compared, a different fifth for each key written.
    ProfileSettingsFile file(w.settingsFile);
    const auto compared = [key](std::size_t i) { return (i + key) % 5 == 0 && i != key; };
    std::array<std::u16string, kKeys.size()> before;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        if (compared(i)) before[i] = valueOf(file, i);
    (void)file.writeValue(kKeys[key].first, kKeys[key].second, value);
    FUZZ_CHECK(valueOf(file, key) == toUtf16(value));
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (!compared(i)) continue;
        const bool sameKey = equalsIgnoringCase(kKeys[i].first, kKeys[key].first) &&
                             equalsIgnoringCase(kKeys[i].second, kKeys[key].second);
        FUZZ_CHECK(valueOf(file, i) == (sameKey ? toUtf16(value) : before[i]));
    }
    return 0;
}
