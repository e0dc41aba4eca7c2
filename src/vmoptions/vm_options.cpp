#include "core/launcher.h"

#include "config/settings_lists.h"
#include "config/settings_paths.h"
#include "config/settings_switches.h"
#include "core/messages.h"
#include "platform/files.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"
#include "vmoptions/vm_parameter_tokens.h"

#include <algorithm>

namespace {

const wchar_t kClassPathSection[] = L"Class Path";
const wchar_t kRuntimeSection[] = L"Java Runtime Environment";
const wchar_t kApplicationSection[] = L"Application";

// How many names an entry added to the class path text: each ends with ";".
std::size_t namesAdded(const std::wstring& classPath, std::size_t lengthBefore) {
    return static_cast<std::size_t>(std::count(classPath.begin() + static_cast<std::ptrdiff_t>(lengthBefore),
                                               classPath.end(), platform::kPathListSeparator));
}

} // namespace

bool Launcher::assembleVmOptions() {
    const auto settingsPath = settingsFilePath(messageOwner());
    return settingsPath && assembleVmOptionsFrom(*settingsPath);
}

bool Launcher::assembleVmOptionsFrom(const std::wstring& settingsFile) {
    const LayeredSettingsFile settings = openLayeredSettings(settingsFile);

    const Marked<std::wstring> classPathSetting = settings.readMarked(kClassPathSection, L"Class Path");
    std::wstring classPath;
    for (std::wstring& piece : splitSettingsList(classPathSetting.value)) {
        expandEnvironmentVariables(piece);
        const std::size_t lengthBefore = classPath.size();
        // Absolute entries without a wildcard are taken as written, without
        // looking for them.
        const bool searched = piece.find(L'*') != std::wstring::npos || isRelativeClassPathEntry(piece);
        if (searched) {
            expandClassPathEntry(piece, classPath);
        } else {
            classPath += piece;
            classPath += platform::kPathListSeparator;
        }
        if (record.enabled())
            record.note("class path entry", {{"entry", madeOf(piece, classPathSetting)},
                                             {"searched", searched},
                                             {"names", namesAdded(classPath, lengthBefore)}});
    }
    if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        classPath = executablePath(messageOwner()).value_or(std::wstring()) + platform::kPathListSeparator + classPath;
        record.note("class path entry", {{"entry", "the-executable"}, {"from", L"Embedded Jar"}});
    }
    if (classPath.empty()) {
        showErrorMessage(messageOwner(), MessageId::ClassPathMissing);
        return false;
    }

    std::vector<Marked<std::wstring>> workingList;
    workingList.push_back(madeOf(L"-Djava.class.path=" + classPath, classPathSetting));
    classPath.clear();
    const Marked<std::wstring> parameters = settings.readMarked(kRuntimeSection, L"Virtual Machine Parameters");
    for (std::wstring& token : splitVmParameters(parameters.value))
        addVmParameter(madeOf(std::move(token), parameters), workingList);
    // References are resolved only now, after the memory and stack steps.
    for (std::size_t index = 0; index < workingList.size(); ++index) {
        Marked<std::wstring>& option = workingList[index];
        expandEnvironmentVariables(option.value);
        appendVmOption(option.map(toAnsi), index == 0 ? L"Class Path" : L"Virtual Machine Parameters");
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
