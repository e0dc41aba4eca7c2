#pragma once
// The per-application start-up cache: an archive of the classes a launch
// loaded, which HotSpot maps on later launches instead of loading them
// anew. Only the launcher names, checks and keeps the files; the VM makes
// and maps them.
//
// In %LOCALAPPDATA%\<Product Name>\<Product Code>\cache\:
//   <hash>.jsa or <hash>.aot   the archive (name: what makes it valid)
//   <hash>.check               its size and checksum, kept when it was made
//   <hash>.log                 the VM's archive logging
//   <hash>-<pid>.tmp           an archive the VM is writing

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which options a runtime's version takes.
enum class StartupCacheMechanism {
    DynamicArchive,  // 13 to 18: -XX:ArchiveClassesAtExit, then -XX:SharedArchiveFile
    AutoCreate,      // 19 to 24: -XX:+AutoCreateSharedArchive -XX:SharedArchiveFile
    AotCache,        // 25 and later: -XX:AOTCacheOutput, then -XX:AOTCache
};

// nullopt for a feature release before 13 (or none).
[[nodiscard]] std::optional<StartupCacheMechanism> startupCacheMechanism(int featureRelease);
[[nodiscard]] const char* mechanismWord(StartupCacheMechanism mechanism);

// The archive options for a runtime of that mechanism: to map the archive
// when one exists, else to make one at the temporary name; and the VM's
// archive logging into the log file, away from standard output.
struct StartupCacheFiles {
    std::wstring archive;
    std::wstring pending;  // empty when the archive exists and is mapped
    std::wstring log;
};
[[nodiscard]] std::vector<std::wstring> startupCacheOptions(StartupCacheMechanism mechanism,
                                                            const StartupCacheFiles& files);

// The entries of the JVM's path list options (class path, module path) among
// the options, in order, empty ones left out.
[[nodiscard]] std::vector<std::wstring> pathListEntries(const std::vector<std::wstring>& options,
                                                        wchar_t separator);

// What the check file holds: "size=<n>\nchecksum=<16 hex digits>\n".
struct ArchiveCheck {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const ArchiveCheck&) const = default;
};
[[nodiscard]] std::string formatArchiveCheck(const ArchiveCheck& check);
[[nodiscard]] std::optional<ArchiveCheck> parseArchiveCheck(std::string_view text);

// The archive's bytes against what its check file kept when it was made:
// nullptr when they agree, else the word of the check that failed (as the
// launch record names it).
[[nodiscard]] const char* failedArchiveCheck(const std::wstring& archive, const std::wstring& checkFile);

// The launch's state of the cache: what the VM was offered, kept until the
// VM has ended.
struct StartupCache {
    std::wstring folder;
    StartupCacheFiles files;
    std::wstring checkFile;
    // Set once the VM has ended and the pending archive was dealt with:
    // the exit hook and the teardown both try, the first one does it.
    std::atomic<bool> settled{false};
};
