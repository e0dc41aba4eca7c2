#include "vmoptions/startup_cache.h"

#include "config/md5.h"
#include "config/settings_paths.h"
#include "core/launcher.h"
#include "discovery/runtime_release.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "vmoptions/archive_checksum.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

#include <algorithm>
#include <cstdio>

namespace {

// The options that hold a path list, and the prefix before the list.
constexpr std::wstring_view kPathListOptions[] = {L"-Djava.class.path=", L"-Djdk.module.path=", L"--module-path="};

// The library path holds the inherited "Path", which differs from one shell
// to the next; the VM records nothing of it in an archive.
constexpr std::string_view kLibraryPathOption = "-Djava.library.path=";

std::string hexDigits(std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

std::wstring wide(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

void appendFacts(std::string& key, const platform::FileFacts& facts) {
    key += ' ' + std::to_string(facts.size) + ' ' + std::to_string(facts.lastWriteTime) + ' ' +
           std::to_string(facts.identity.volumeSerial) + ' ' + std::to_string(facts.identity.fileIndex);
}

bool deleteArchiveFile(const std::wstring& path) {
    platform::makeWritable(path);
    return platform::deleteFile(path);
}

void deleteArchive(const std::wstring& archive, const std::wstring& checkFile) {
    (void)deleteArchiveFile(archive);
    (void)platform::deleteFile(checkFile);
}

// Of the application's archives, the two written last stay; an older one
// goes with its check file and its log (a mapped one stays: its launch
// still runs).
void removeOlderArchives(const std::wstring& folder) {
    struct Kept {
        std::wstring stem;
        std::uint64_t lastWriteTime;
    };
    std::vector<Kept> archives;
    for (const wchar_t* pattern : {L"\\*.jsa", L"\\*.aot"})
        (void)platform::forEachDirectoryMatch(folder + pattern, [&](const std::wstring& name) {
            const auto facts = platform::fileFacts(folder + L"\\" + name);
            if (facts && !facts->folder) archives.push_back({name.substr(0, name.size() - 4), facts->lastWriteTime});
        });
    if (archives.size() <= 2) return;
    std::sort(archives.begin(), archives.end(),
              [](const Kept& a, const Kept& b) { return a.lastWriteTime > b.lastWriteTime; });
    for (std::size_t index = 2; index < archives.size(); ++index) {
        const std::wstring stem = folder + L"\\" + archives[index].stem;
        for (const wchar_t* extension : {L".jsa", L".aot"}) {
            if (deleteArchiveFile(stem + extension)) (void)platform::deleteFile(stem + extension + L".check");
        }
        (void)platform::deleteFile(stem + L".log");
    }
}

} // namespace

std::optional<StartupCacheMechanism> startupCacheMechanism(int featureRelease) {
    if (featureRelease >= 25) return StartupCacheMechanism::AotCache;
    if (featureRelease >= 19) return StartupCacheMechanism::AutoCreate;
    if (featureRelease >= 13) return StartupCacheMechanism::DynamicArchive;
    return std::nullopt;
}

const char* mechanismWord(StartupCacheMechanism mechanism) {
    switch (mechanism) {
    case StartupCacheMechanism::DynamicArchive: return "dynamic-archive";
    case StartupCacheMechanism::AutoCreate: return "auto-create-shared-archive";
    case StartupCacheMechanism::AotCache: return "aot-cache";
    }
    return "none";
}

std::vector<std::wstring> startupCacheOptions(StartupCacheMechanism mechanism, const StartupCacheFiles& files) {
    const std::wstring archive = platform::runtimeFilePath(files.archive);
    const std::wstring pending = platform::runtimeFilePath(files.pending);
    // Warnings of these tags go to standard output unless their default
    // output is switched off; the file gets them all. The name is quoted:
    // a drive letter's colon would end it.
    const std::wstring logFile = L"file=\"" + platform::runtimeFilePath(files.log) + L"\"::filecount=0";
    std::vector<std::wstring> options;
    if (mechanism == StartupCacheMechanism::AotCache) {
        // Of the AOT cache's tags the file gets every warning and the lines
        // of [aot] and [cds] themselves, which say whether the cache was
        // mapped and why not. Their other tags write a line for each class
        // at info, some 5,000 for an application of 2,400 classes, which
        // lengthened a mapped launch's VM creation by 15 to 35 ms.
        options = {L"-Xlog:cds*=off", L"-Xlog:aot*=off", L"-Xlog:aot*=warning,cds*=warning,aot,cds:" + logFile};
        options.push_back(pending.empty() ? L"-XX:AOTCache=" + archive : L"-XX:AOTCacheOutput=" + pending);
    } else {
        options = {L"-Xlog:cds*=off", L"-Xlog:cds*:" + logFile};
        if (mechanism == StartupCacheMechanism::AutoCreate) {
            options.push_back(L"-XX:+AutoCreateSharedArchive");
            options.push_back(L"-XX:SharedArchiveFile=" + (pending.empty() ? archive : pending));
        } else {
            options.push_back(pending.empty() ? L"-XX:SharedArchiveFile=" + archive
                                              : L"-XX:ArchiveClassesAtExit=" + pending);
        }
    }
    return options;
}

std::vector<std::wstring> pathListEntries(const std::vector<std::wstring>& options, wchar_t separator) {
    std::vector<std::wstring> entries;
    for (const std::wstring& option : options)
        for (const std::wstring_view prefix : kPathListOptions) {
            if (option.compare(0, prefix.size(), prefix) != 0) continue;
            std::size_t start = prefix.size();
            while (start <= option.size()) {
                std::size_t end = option.find(separator, start);
                if (end == std::wstring::npos) end = option.size();
                if (end > start) entries.push_back(option.substr(start, end - start));
                start = end + 1;
            }
        }
    return entries;
}

std::string formatArchiveCheck(const ArchiveCheck& check) {
    return "size=" + std::to_string(check.size) + "\nchecksum=" + hexDigits(check.checksum, 16) + "\n";
}

std::optional<ArchiveCheck> parseArchiveCheck(std::string_view text) {
    ArchiveCheck check;
    unsigned long long size = 0;
    unsigned long long checksum = 0;
    char trailing = 0;
    const std::string copy(text.substr(0, 100));
    if (text.size() > 100 ||
        std::sscanf(copy.c_str(), "size=%llu\nchecksum=%16llx%c", &size, &checksum, &trailing) != 3 ||
        trailing != '\n' || copy != formatArchiveCheck({size, checksum}))
        return std::nullopt;
    check.size = size;
    check.checksum = checksum;
    return check;
}

const char* failedArchiveCheck(const std::wstring& archive, const std::wstring& checkFile) {
    const platform::MappedFile checkText = platform::MappedFile::openReadOnly(checkFile);
    if (!checkText) return "no-checksum";
    const auto kept =
        parseArchiveCheck(std::string_view(reinterpret_cast<const char*>(checkText.data()), checkText.size()));
    if (!kept) return "checksum-unreadable";
    const auto facts = platform::fileFacts(archive);
    if (!facts || facts->size != kept->size) return "size-differs";
    const platform::MappedFile bytes = platform::MappedFile::openReadOnly(archive);
    if (!bytes) return "archive-unreadable";
    if (archiveChecksum(std::span(bytes.data(), bytes.size())) != kept->checksum) return "checksum-differs";
    return nullptr;
}

// ---- the launcher's part ----

std::optional<std::wstring> Launcher::runtimeVersionText() const {
    if (registryRuntimeVersion.count > 0) return formatRuntimeVersion(registryRuntimeVersion);
    return releaseJavaVersion(releaseFileText(javaHomeOf(jvmLibraryPath.value)));
}

void Launcher::offerStartupCache() {
    if (!startupCacheRequested) return;
    // A reason that restates a setting carries its mark.
    const auto refuse = [&](const char* reason, bool embedded = false) {
        record.note("startup cache", {{"used", false}, RecordFact("reason", reason).withheldIf(embedded)});
    };
    if (isService.value) return refuse("service", isService.embedded);
    if (ibmRuntime.value) return refuse("not-hotspot", ibmRuntime.embedded);
    const auto version = runtimeVersionText();
    const ParsedRuntimeVersion parsed = version ? parseRuntimeVersion(*version, 0) : ParsedRuntimeVersion{};
    if (!parsed.ok) return refuse("unknown-version");
    const auto mechanism = startupCacheMechanism(featureRelease(parsed.version));
    if (!mechanism) return refuse("runtime-too-old");
    const auto runtime = platform::fileFacts(jvmLibraryPath.value);
    if (!runtime) return refuse("runtime-unreadable");

    // What makes an archive valid: the runtime, its version, the options
    // (the VM records class path, module path, collector and others), and
    // each path entry as it is now. The first line names the form of this
    // key and of the check file's checksum: when either changes, archives
    // kept by the old form are never offered, and they age out as new ones
    // are made.
    std::string key = "startup cache 2\nruntime " + platform::toThreadAnsi(jvmLibraryPath.value);
    appendFacts(key, *runtime);
    key += "\nversion " + platform::toThreadAnsi(*version) + "\nmechanism " + mechanismWord(*mechanism);
    std::vector<std::wstring> options;
    for (std::size_t index = 0; index < vmOptions.size(); ++index) {
        if (vmOptions[index].compare(0, kLibraryPathOption.size(), kLibraryPathOption) == 0) continue;
        key += "\noption " + vmOptions[index];
        options.push_back(platform::fromThreadAnsi(vmOptions[index]));
    }
    // The VM reads this variable too, whatever the launcher passes.
    key += "\ntool options " + platform::toThreadAnsi(platform::environmentVariable(L"JAVA_TOOL_OPTIONS").value_or(L""));
    for (const std::wstring& entry : pathListEntries(options, platform::kPathListSeparator)) {
        key += "\nentry " + platform::toThreadAnsi(entry);
        const auto facts = platform::fileFacts(entry);
        // The VM ends the launch with code 1 after its archive work when
        // a path list names a folder of classes.
        if (facts && facts->folder) return refuse("path-entry-is-a-folder");
        if (facts) appendFacts(key, *facts);
    }

    const auto localAppData = platform::environmentVariable(L"LOCALAPPDATA");
    if (!localAppData || localAppData->empty()) return refuse("no-local-app-data");
    std::wstring folder = productFolderPath(*localAppData, productName, productCode, true) + L"\\cache";
    (void)platform::createDirectory(folder);
    const Md5Digest digest = md5(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
    std::string name;
    for (const std::uint8_t byte : digest) name += hexDigits(byte, 2);
    const std::wstring stem = folder + L"\\" + wide(name);

    StartupCacheFiles files;
    files.log = stem + L".log";
    // The VM would end the application with code 1 when it cannot write
    // its archive; the log file tells first whether the folder takes files.
    if (!platform::AppendFile::open(files.log)) return refuse("folder-not-writable");
    files.archive = stem + (*mechanism == StartupCacheMechanism::AotCache ? L".aot" : L".jsa");
    const std::wstring checkFile = files.archive + L".check";

    if (platform::fileExists(files.archive)) {
        if (const char* failed = failedArchiveCheck(files.archive, checkFile)) {
            deleteArchive(files.archive, checkFile);
            const bool deleted = !platform::fileExists(files.archive);
            record.note("startup cache", {{"refused", files.archive}, {"reason", failed}, {"deleted", deleted}});
            // Still there (held open, denied): it must not be offered, nor
            // can a new one take its name.
            if (!deleted) return refuse("damaged-archive-not-deleted");
        }
    } else {
        // A check file without its archive is left from a launch that was
        // ended between the two; it would keep any new archive out.
        (void)platform::deleteFile(checkFile);
    }
    if (!platform::fileExists(files.archive))
        files.pending = stem + L"-" + std::to_wstring(platform::currentProcessId()) + L".tmp";

    for (const std::wstring& option : startupCacheOptions(*mechanism, files))
        appendVmOption(Marked(toAnsi(option)), L"Startup Cache");
    if (files.pending.empty())
        record.note("startup cache", {{"offered", files.archive}, {"mechanism", mechanismWord(*mechanism)}});
    else
        record.note("startup cache", {{"making", files.pending}, {"mechanism", mechanismWord(*mechanism)}});
    startupCache.folder = std::move(folder);
    startupCache.files = std::move(files);
    startupCache.checkFile = checkFile;
}

void Launcher::settleStartupCache() {
    if (startupCache.files.pending.empty() || startupCache.settled.exchange(true)) return;
    const std::wstring& pending = startupCache.files.pending;
    const std::wstring& archive = startupCache.files.archive;
    const std::wstring& checkFile = startupCache.checkFile;
    const auto notMade = [&](const char* reason) {
        (void)deleteArchiveFile(pending);
        (void)platform::deleteFile(pending + L".config");  // the AOT cache's training record
        record.note("startup cache", {{"made", false}, {"reason", reason}});
    };
    const auto facts = platform::fileFacts(pending);
    if (!facts || facts->size == 0) return notMade("vm-wrote-nothing");
    ArchiveCheck check;
    {
        const platform::MappedFile bytes = platform::MappedFile::openReadOnly(pending);
        if (!bytes) return notMade("archive-unreadable");
        check = {bytes.size(), archiveChecksum(std::span(bytes.data(), bytes.size()))};
    }
    // The check file's name is taken first: of launches that finish at
    // once, the one that takes it also gives the archive its name, so that
    // the two always belong together.
    const std::wstring pendingCheck = pending + L".check";
    if (!platform::writeWholeFile(pendingCheck, formatArchiveCheck(check))) return notMade("check-not-written");
    if (platform::fileExists(archive) || !platform::renameIfAbsent(pendingCheck, checkFile)) {
        (void)platform::deleteFile(pendingCheck);
        return notMade("another-launch-made-it");
    }
    if (!platform::renameIfAbsent(pending, archive)) {
        (void)platform::deleteFile(checkFile);
        return notMade("archive-not-renamed");
    }
    record.note("startup cache", {{"made", archive}, {"bytes", check.size}});
    removeOlderArchives(startupCache.folder);
}
