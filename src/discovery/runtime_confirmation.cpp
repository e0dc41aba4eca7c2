// The missing-runtime dialog and what follows its OK: the chosen runtime is
// taken for this run and its folder remembered as "JRE Path" where the next
// start reads it.
#include "core/launcher.h"

#include "config/settings_file.h"
#include "config/settings_paths.h"
#include "discovery/missing_runtime_dialog.h"
#include "discovery/runtime_requirement.h"
#include "platform/full_path.h"

#include <vector>

bool Launcher::chooseRuntimeInDialog() {
    std::wstring message = missingRuntimeMessage(jvmType, minimumVersion, maximumVersion);
    record.note("message", {{"id", static_cast<unsigned>(missingRuntimeMessageId(jvmType))}, {"text", message}});
    if (form == LauncherForm::Console) {
        tellMissingRuntime(message);
        return false;
    }
    MissingRuntimeDialog dialog(std::move(message), jvmType, record);
    if (!dialog.show()) {
        record.note("missing-runtime dialog", {{"result", "cancelled"}});
        return false;
    }
    jvmLibraryPath = dialog.chosenJvmLibrary;
    registryRuntimeVersion = {};  // its version is the chosen folder's own
    record.note("missing-runtime dialog", {{"result", "ok"}, {"folder", dialog.chosenFolder}, {"library", jvmLibraryPath}});
    checkJvmArchitecture();
    record.note("runtime chosen", {{"source", "dialog"}, {"library", jvmLibraryPath},
                                   {"paired-executable", usePairedExecutable}});
    saveRuntimeFolder(dialog.chosenFolder);
    return true;
}

void Launcher::saveRuntimeFolder(const std::wstring& folder) const {
    for (const auto& file : runtimeFolderSettingsFiles(true)) {
        const bool written = ProfileSettingsFile(file).writeValue(L"Java Runtime Environment", L"JRE Path", folder);
        record.note("runtime folder saved", {{"file", file}, {"written", written}});
    }
}

std::vector<std::wstring> Launcher::runtimeFolderSettingsFiles(bool createFolders) const {
    std::vector<std::wstring> files;
    const auto executable = executablePath(messageOwner());
    if (!executable) return files;
    const auto settingsFile = settingsFilePathFor(*executable);
    if (!settingsFile) return files;

    if (isService) {
        // Shared by all users: the settings files beside the executables.
        files.push_back(*settingsFile);
        // A relative "Pair Product" names a program in the current directory,
        // where it is started; its settings file lies beside it there. A name
        // without "." has none: a "." of a folder on the way does not count.
        if (!pairedExecutable.empty()) {
            const std::wstring paired = platform::fullPathName(pairedExecutable);
            if (fileNameHasDot(paired))
                if (const auto file = settingsFilePathFor(paired)) files.push_back(*file);
        }
    } else {
        files.push_back(perUserSettingsFilePath(*executable, productName, productCode, createFolders));
        if (!pairedExecutable.empty())
            files.push_back(perUserSettingsFilePath(pairedExecutable, productName, productCode, createFolders));
    }
    return files;
}
