#include "core/launcher.h"

#include "config/settings_paths.h"
#include "config/settings_switches.h"
#include "core/messages.h"
#include "platform/files.h"
#include "vmoptions/option_text.h"
#include "vmoptions/vm_parameter_tokens.h"

#include <optional>

namespace {

const wchar_t kClassPathSection[] = L"Class Path";
const wchar_t kRuntimeSection[] = L"Java Runtime Environment";
const wchar_t kApplicationSection[] = L"Application";

// An option made of a setting, with the setting it was made of, and whether
// it holds an embedded value of another one as well.
struct SettingOption {
    std::wstring text;
    const wchar_t* section;
    const wchar_t* key;
    bool alsoEmbedded = false;
};

} // namespace

bool Launcher::assembleVmOptions() {
    const auto settingsPath = settingsFilePath(messageOwner());
    return settingsPath && assembleVmOptionsFrom(*settingsPath);
}

bool Launcher::assembleVmOptionsFrom(const std::wstring& settingsFile) {
    const LayeredSettingsFile settings = openLayeredSettings(settingsFile);

    std::wstring classPath = withinCodePage(
        expandPathSetting(settings.readValue(kClassPathSection, L"Class Path"), kClassPathSection, L"Class Path",
                          "class path entry"),
        kClassPathSection, L"Class Path");
    // The executable as a jar: with "Embedded Jar", its own first class path
    // entry; when it is what starts (no "Main Jar"), also the helper's jar.
    std::optional<std::wstring> executableJar;
    const auto executableAsJar = [&]() -> const std::wstring& {
        if (!executableJar)
            executableJar =
                withinCodePage(executablePath(messageOwner()).value_or(std::wstring()), nullptr, L"Embedded Jar");
        return *executableJar;
    };
    if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        classPath = executableAsJar() + platform::kPathListSeparator + classPath;
        record.note("class path entry", {{"entry", "the-executable"}, {"from", L"Embedded Jar"}});
    }
    // As java -jar: the jar is the class path's first entry, and the
    // runtime's helper is given the same name.
    if (launchMode == LaunchMode::MainJar) {
        if (mainJarPath.empty()) {
            mainJarPath = executableAsJar();
        } else {
            mainJarPath = withinCodePage(resolveMainJar(mainJarPath), kRuntimeSection, L"Main Jar");
            classPath = mainJarPath + platform::kPathListSeparator + classPath;
        }
    }
    // A main module needs no class path, as with java -m.
    if (classPath.empty() && launchMode != LaunchMode::MainModule) {
        showErrorMessage(messageOwner(), MessageId::ClassPathMissing);
        return false;
    }

    std::vector<SettingOption> settingOptions;
    if (!classPath.empty()) {
        // It holds the main jar first.
        const bool mainJarEmbedded =
            launchMode == LaunchMode::MainJar && record.enabled() && record.isEmbedded(kRuntimeSection, L"Main Jar");
        settingOptions.push_back({L"-Djava.class.path=" + classPath, kClassPathSection, L"Class Path", mainJarEmbedded});
    }
    classPath.clear();
    if (!modulePath.empty()) {
        const std::wstring entries = withinCodePage(
            expandPathSetting(modulePath, kRuntimeSection, L"Module Path", "module path entry"), kRuntimeSection,
            L"Module Path");
        settingOptions.push_back({modulePathOption(entries), kRuntimeSection, L"Module Path"});
    }

    std::vector<std::wstring> workingList;
    addVmParameters(settings.readValue(kRuntimeSection, L"Virtual Machine Parameters"), workingList);
    // References are resolved only now, after the memory and stack steps.
    for (SettingOption& option : settingOptions) {
        expandEnvironmentVariables(option.text);
        appendVmOption(toAnsi(option.text), option.section, option.key, option.alsoEmbedded);
    }
    // The module's name as the helper is given it: not expanded.
    if (launchMode == LaunchMode::MainModule)
        appendVmOption(toAnsi(mainModuleOption(mainModule)), kRuntimeSection, L"Main Module");
    for (std::wstring& option : workingList) {
        expandEnvironmentVariables(option);
        appendVmOption(toAnsi(option), kRuntimeSection, L"Virtual Machine Parameters");
    }

    startupCacheRequested = isYesInAnyCase(settings.readValue(kRuntimeSection, L"Startup Cache"));

    outputFile = settings.readValue(kApplicationSection, L"Output File");
    if (!outputFile.empty()) expandEnvironmentVariables(outputFile);
    appendOutput = isLowerCaseYes(settings.readValue(kApplicationSection, L"Output Append"));
    errorFile = settings.readValue(kApplicationSection, L"Error File");
    if (!errorFile.empty()) expandEnvironmentVariables(errorFile);
    appendError = isLowerCaseYes(settings.readValue(kApplicationSection, L"Error Append"));

    extraArguments = settings.readValue(kApplicationSection, L"Cmd");
    if (!extraArguments.empty()) {
        expandEnvironmentVariables(extraArguments);
        ArgumentList pieces;
        splitArguments(extraArguments, pieces);
        const bool embedded = record.enabled() && record.isEmbedded(kApplicationSection, L"Cmd");
        for (std::wstring& piece : pieces) {
            if (piece.empty()) continue;
            record.note("argument added", {{"index", arguments.size()}, RecordFact::setting("text", piece, embedded),
                                           {"from", L"Cmd"}});
            arguments.push_back(std::move(piece));
        }
    }
    return true;
}
