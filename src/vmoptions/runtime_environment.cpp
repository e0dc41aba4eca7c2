#include "core/launcher.h"

#include "platform/environment.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

namespace {

const wchar_t kRuntimeSection[] = L"Java Runtime Environment";

bool endsWith(const std::wstring& text, wchar_t c) { return !text.empty() && text.back() == c; }

void setVariable(const LaunchRecord& record, const wchar_t* name, const std::wstring& value, bool embedded = false) {
    const bool set = platform::setEnvironmentVariable(name, value);
    record.note("environment", {{"name", name}, RecordFact::setting("value", value, embedded), {"set", set}});
}

} // namespace

void Launcher::prepareRuntimeEnvironment() {
    setVariable(record, L"QZ_JVM_PATH", jvmLibraryPath);
    setVariable(record, L"QZ_JVM_HOME", javaHomeOf(jvmLibraryPath));

    if (!libraryPath.empty()) {
        if (!endsWith(libraryPath, L';')) libraryPath += L';';
        libraryPath += launcherDirectory();
        libraryPath += L";.;%Path%;";
        libraryPath += runtimeLibFolderOf(jvmLibraryPath);
        expandEnvironmentVariables(libraryPath);
        libraryPath = withinCodePage(libraryPath, kRuntimeSection, L"Library Path");
        appendVmOption(toAnsi(L"-Djava.library.path=" + libraryPath), kRuntimeSection, L"Library Path");
    }

    // The configured system path first, the inherited one next, the
    // runtime's binaries last.
    std::wstring path = systemPath;
    if (!path.empty() && !endsWith(path, L';')) path += L';';
    path += L"%Path%;";
    path += runtimeBinFolderOf(jvmLibraryPath);
    expandEnvironmentVariables(path);
    setVariable(record, L"Path", path, record.enabled() && record.isEmbedded(kRuntimeSection, L"System Path"));
}

void Launcher::appendVmOption(std::string option, const wchar_t* section, const wchar_t* key, bool alsoEmbedded) {
    const bool appended = vmOptions.append(std::move(option));
    if (!record.enabled()) return;
    if (!appended) {
        record.note("vm option", {{"appended", false}, {"from", key}});
        return;
    }
    const std::size_t index = vmOptions.size() - 1;
    if (alsoEmbedded || record.isEmbedded(section, key))
        record.note("vm option", {{"index", index}, RecordFact::withheld("text", "(embedded)"), {"from", key}});
    else
        record.note("vm option", {{"index", index}, RecordFact::ansi("text", vmOptions[index]), {"from", key}});
}
