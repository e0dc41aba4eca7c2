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

// An option made of a setting, with the key of the setting it was made of.
struct SettingOption {
    Marked<std::wstring> text;
    const wchar_t* key;
};

} // namespace

bool Launcher::assembleVmOptions() {
    const auto settingsPath = settingsFilePath(messageOwner());
    return settingsPath && assembleVmOptionsFrom(*settingsPath);
}

bool Launcher::assembleVmOptionsFrom(const std::wstring& settingsFile) {
    const LayeredSettingsFile settings = openLayeredSettings(settingsFile);

    Marked<std::wstring> classPath = withinCodePage(
        expandPathSetting(settings.readMarked(kClassPathSection, L"Class Path"), "class path entry"), L"Class Path");
    // The executable as a jar: with "Embedded Jar", its own first class path
    // entry; when it is what starts (no "Main Jar"), also the helper's jar.
    std::optional<Marked<std::wstring>> executableJar;
    const auto executableAsJar = [&]() -> const Marked<std::wstring>& {
        if (!executableJar)
            executableJar = withinCodePage(Marked(executablePath(messageOwner()).value_or(std::wstring())),
                                           L"Embedded Jar");
        return *executableJar;
    };
    if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        classPath = madeOf(executableAsJar().value + platform::kPathListSeparator + classPath.value, classPath);
        record.note("class path entry", {{"entry", "the-executable"}, {"from", L"Embedded Jar"}});
    }
    // As java -jar: the jar is the class path's first entry, and the
    // runtime's helper is given the same name.
    if (launchMode == LaunchMode::MainJar) {
        if (mainJarPath.value.empty()) {
            mainJarPath = executableAsJar();
        } else {
            mainJarPath = withinCodePage(resolveMainJar(mainJarPath), L"Main Jar");
            // It holds the main jar first.
            classPath = madeOf(mainJarPath.value + platform::kPathListSeparator + classPath.value, mainJarPath,
                               classPath);
        }
    }
    // A main module needs no class path, as with java -m.
    if (classPath.value.empty() && launchMode != LaunchMode::MainModule) {
        showErrorMessage(messageOwner(), MessageId::ClassPathMissing);
        return false;
    }

    std::vector<SettingOption> settingOptions;
    if (!classPath.value.empty())
        settingOptions.push_back({classPath.map([](const std::wstring& paths) { return L"-Djava.class.path=" + paths; }),
                                  L"Class Path"});
    classPath = Marked<std::wstring>();
    if (!modulePath.value.empty()) {
        const Marked<std::wstring> entries =
            withinCodePage(expandPathSetting(modulePath, "module path entry"), L"Module Path");
        settingOptions.push_back({entries.map(modulePathOption), L"Module Path"});
    }

    std::vector<Marked<std::wstring>> workingList;
    addVmParameters(settings.readMarked(kRuntimeSection, L"Virtual Machine Parameters"), workingList);
    // References are resolved only now, after the memory and stack steps.
    for (SettingOption& option : settingOptions) {
        expandEnvironmentVariables(option.text.value);
        appendVmOption(option.text.map(toAnsi), option.key);
    }
    // The module's name as the helper is given it: not expanded.
    if (launchMode == LaunchMode::MainModule)
        appendVmOption(mainModule.map([](const std::wstring& module) { return toAnsi(mainModuleOption(module)); }),
                       L"Main Module");
    for (Marked<std::wstring>& option : workingList) {
        expandEnvironmentVariables(option.value);
        appendVmOption(option.map(toAnsi), L"Virtual Machine Parameters");
    }

    startupCacheRequested = isYesInAnyCase(settings.readValue(kRuntimeSection, L"Startup Cache"));

    outputFile = settings.readMarked(kApplicationSection, L"Output File");
    if (!outputFile.value.empty()) expandEnvironmentVariables(outputFile.value);
    appendOutput = settings.readMarked(kApplicationSection, L"Output Append").map(isLowerCaseYes);
    errorFile = settings.readMarked(kApplicationSection, L"Error File");
    if (!errorFile.value.empty()) expandEnvironmentVariables(errorFile.value);
    appendError = settings.readMarked(kApplicationSection, L"Error Append").map(isLowerCaseYes);

    extraArguments = settings.readMarked(kApplicationSection, L"Cmd");
    if (!extraArguments.value.empty()) {
        expandEnvironmentVariables(extraArguments.value);
        ArgumentList pieces;
        splitArguments(extraArguments.value, pieces);
        for (std::wstring& piece : pieces) {
            if (piece.empty()) continue;
            record.note("argument added",
                        {{"index", arguments.size()}, {"text", madeOf(piece, extraArguments)}, {"from", L"Cmd"}});
            arguments.push_back(std::move(piece));
        }
    }
    return true;
}
