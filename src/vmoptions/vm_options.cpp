#include "core/launcher.h"

#include "config/settings_lists.h"
#include "config/settings_paths.h"
#include "config/settings_switches.h"
#include "core/messages.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"
#include "vmoptions/vm_parameter_tokens.h"

bool Launcher::assembleVmOptions() {
    const auto settingsPath = settingsFilePath(messageOwnerWindow);
    if (!settingsPath) return false;
    const LayeredSettingsFile settings = openLayeredSettings(*settingsPath);

    std::wstring classPath;
    for (std::wstring& piece : splitSettingsList(settings.readValue(L"Class Path", L"Class Path"))) {
        expandEnvironmentVariables(piece);
        // Absolute entries without a wildcard are taken as written, without
        // looking for them.
        if (piece.find(L'*') != std::wstring::npos || isRelativeClassPathEntry(piece)) {
            expandClassPathEntry(piece, classPath);
        } else {
            classPath += piece;
            classPath += L';';
        }
    }
    if (isYesInAnyCase(settings.readValue(L"Application", L"Embedded Jar")))
        classPath = executablePath(messageOwnerWindow).value_or(std::wstring()) + L';' + classPath;
    if (classPath.empty()) {
        showErrorMessage(messageOwnerWindow, loadMessage(MessageId::ClassPathMissing));
        return false;
    }

    std::vector<std::wstring> workingList;
    workingList.push_back(L"-Djava.class.path=" + classPath);
    classPath.clear();
    for (std::wstring& token :
         splitVmParameters(settings.readValue(L"Java Runtime Environment", L"Virtual Machine Parameters")))
        addVmParameter(std::move(token), workingList);
    // References are resolved only now, after the memory and stack steps.
    for (std::wstring& option : workingList) {
        expandEnvironmentVariables(option);
        vmOptions.append(toAnsi(option));
    }

    outputFile = settings.readValue(L"Application", L"Output File");
    if (!outputFile.empty()) expandEnvironmentVariables(outputFile);
    appendOutput = isLowerCaseYes(settings.readValue(L"Application", L"Output Append"));
    errorFile = settings.readValue(L"Application", L"Error File");
    if (!errorFile.empty()) expandEnvironmentVariables(errorFile);
    appendError = isLowerCaseYes(settings.readValue(L"Application", L"Error Append"));

    extraArguments = settings.readValue(L"Application", L"Cmd");
    if (!extraArguments.empty()) {
        expandEnvironmentVariables(extraArguments);
        ArgumentList pieces;
        splitArguments(extraArguments, pieces);
        for (std::wstring& piece : pieces)
            if (!piece.empty()) arguments.push_back(std::move(piece));
    }
    return true;
}
