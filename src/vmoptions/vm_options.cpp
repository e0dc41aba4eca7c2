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

    std::wstring classPath;
    for (std::wstring& piece : splitSettingsList(settings.readValue(kClassPathSection, L"Class Path"))) {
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
            record.note("class path entry",
                        {RecordFact::setting("entry", piece, record.isEmbedded(kClassPathSection, L"Class Path")),
                         {"searched", searched}, {"names", namesAdded(classPath, lengthBefore)}});
    }
    if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        classPath = executablePath(messageOwner()).value_or(std::wstring()) + platform::kPathListSeparator + classPath;
        record.note("class path entry", {{"entry", "the-executable"}, {"from", L"Embedded Jar"}});
    }
    if (classPath.empty()) {
        showErrorMessage(messageOwner(), MessageId::ClassPathMissing);
        return false;
    }

    std::vector<std::wstring> workingList;
    workingList.push_back(L"-Djava.class.path=" + classPath);
    classPath.clear();
    for (std::wstring& token : splitVmParameters(settings.readValue(kRuntimeSection, L"Virtual Machine Parameters")))
        addVmParameter(std::move(token), workingList);
    // References are resolved only now, after the memory and stack steps.
    for (std::size_t index = 0; index < workingList.size(); ++index) {
        std::wstring& option = workingList[index];
        expandEnvironmentVariables(option);
        if (index == 0)
            appendVmOption(toAnsi(option), kClassPathSection, L"Class Path");
        else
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
