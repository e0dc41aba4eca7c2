/*
 * Publishes the JVM's location and an extended Path as environment variables, and turns a
 * configured library path into a VM option. Each path list is joined with semicolons around a
 * literal %Path% and only then expanded. Both the library path and the options go through
 * appendVmOption, which also writes the launch record.
 */
#include "core/launcher.h"

#include "platform/environment.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

namespace {

bool endsWith(const std::wstring& text, wchar_t c) { return !text.empty() && text.back() == c; }

void setVariable(const LaunchRecord& record, const wchar_t* name, const Marked<std::wstring>& value) {
    const bool set = platform::setEnvironmentVariable(name, value.value);
    record.note("environment", {{"name", name}, {"value", value}, {"set", set}});
}

} // namespace

void Launcher::prepareRuntimeEnvironment() {
    setVariable(record, L"QZ_JVM_PATH", jvmLibraryPath);
    setVariable(record, L"QZ_JVM_HOME", jvmLibraryPath.map(javaHomeOf));

    // This must come before Path is set below: %Path% here takes in the inherited value, not the
    // extended one.
    if (!libraryPath.value.empty()) {
        std::wstring option = libraryPath.value;
        if (!endsWith(option, L';')) option += L';';
        option += launcherDirectory();
        option += L";.;%Path%;";
        option += runtimeLibFolderOf(jvmLibraryPath.value);
        expandEnvironmentVariables(option);
        libraryPath = withinCodePage(madeOf(option, libraryPath, jvmLibraryPath), L"Library Path");
        const auto asOption = [](const std::wstring& paths) { return toAnsi(L"-Djava.library.path=" + paths); };
        appendVmOption(libraryPath.map(asOption), L"Library Path");
    }

    // The configured system path first, the inherited one next, the
    // runtime's binaries last.
    std::wstring path = systemPath.value;
    // An empty setting gets no separator, so the list then starts with the inherited Path.
    if (!path.empty() && !endsWith(path, L';')) path += L';';
    path += L"%Path%;";
    path += runtimeBinFolderOf(jvmLibraryPath.value);
    expandEnvironmentVariables(path);
    setVariable(record, L"Path", madeOf(path, systemPath, jvmLibraryPath));
}

void Launcher::appendVmOption(Marked<std::string> option, const wchar_t* key) {
    const bool appended = vmOptions.append(std::move(option.value));
    if (!record.enabled()) return;
    if (!appended) {
        record.note("vm option", {{"appended", false}, {"from", key}});
        return;
    }
    // The option's text was moved into the list, so it is read back from the last entry; the
    // embedded mark was not moved and still decides whether the text is withheld.
    const std::size_t index = vmOptions.size() - 1;
    record.note("vm option", {{"index", index},
                              RecordFact::ansi("text", vmOptions[index]).withheldIf(option.embedded),
                              {"from", key}});
}
