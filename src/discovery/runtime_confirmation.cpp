// The missing-runtime dialog and what follows its OK: the chosen runtime is
// taken for this run and its folder remembered as "JRE Path" where the next
// start reads it.
#include "core/launcher.h"

#include "config/settings_file.h"
#include "config/settings_paths.h"
#include "discovery/java_home_vm.h"
#include "discovery/missing_runtime_dialog.h"
#include "discovery/runtime_requirement.h"
#include "platform/full_path.h"

#include <vector>

bool Launcher::chooseRuntimeInDialog() {
    const Marked<std::wstring> message =
        madeOf(missingRuntimeMessage(jvmType.value, minimumVersion.value, maximumVersion.value), jvmType,
               minimumVersion, maximumVersion);
    record.note("message", {{"id", static_cast<unsigned>(missingRuntimeMessageId(jvmType.value))}, {"text", message}});
    if (form == LauncherForm::Console) {
        tellMissingRuntime(message.value);
        return false;
    }
    MissingRuntimeDialog dialog(message.value, jvmType.value, record);
    if (!dialog.show()) {
        record.note("missing-runtime dialog", {{"result", "cancelled"}});
        return false;
    }
    jvmLibraryPath = Marked(dialog.chosenJvmLibrary);
    registryRuntimeVersion = {};  // its version is the chosen folder's own
    record.note("missing-runtime dialog",
                {{"result", "ok"}, {"folder", dialog.chosenFolder}, {"library", jvmLibraryPath}});
    checkJvmArchitecture();
    // The settings' own IBM rule stands in ibmRuntime for a folder that does not tell.
    ibmRuntime = ibmRuntimeOfHome(Marked(dialog.chosenFolder), ibmRuntime);
    record.note("runtime chosen", {{"source", "dialog"}, {"library", jvmLibraryPath}, {"ibm", ibmRuntime},
                                   {"paired-executable", usePairedExecutable}});
    saveRuntimeFolder(dialog.chosenFolder);
    return true;
}

void Launcher::saveRuntimeFolder(const std::wstring& folder) const {
    for (const auto& file : runtimeFolderSettingsFiles(true)) {
        const bool written =
            ProfileSettingsFile(file.value).writeValue(L"Java Runtime Environment", L"JRE Path", folder);
        record.note("runtime folder saved", {{"file", file}, {"written", written}});
    }
}

std::vector<Marked<std::wstring>> Launcher::runtimeFolderSettingsFiles(bool createFolders) const {
    std::vector<Marked<std::wstring>> files;
    const auto executable = executablePath(messageOwner());
    if (!executable) return files;
    const auto settingsFile = settingsFilePathFor(*executable);
    if (!settingsFile) return files;

    if (isService.value) {
        // Shared by all users: the settings files beside the executables.
        files.push_back(Marked(*settingsFile));
        // A relative "Pair Product" names a program in the current directory,
        // where it is started; its settings file lies beside it there. A name
        // without "." has none: a "." of a folder on the way does not count.
        if (!pairedExecutable.value.empty()) {
            const std::wstring paired = platform::fullPathName(pairedExecutable.value);
            if (fileNameHasDot(paired))
                if (const auto file = settingsFilePathFor(paired)) files.push_back(madeOf(*file, pairedExecutable));
        }
    } else {
        files.push_back(Marked(perUserSettingsFilePath(*executable, productName, productCode, createFolders)));
        if (!pairedExecutable.value.empty())
            files.push_back(madeOf(
                perUserSettingsFilePath(pairedExecutable.value, productName, productCode, createFolders),
                pairedExecutable));
    }
    return files;
}
