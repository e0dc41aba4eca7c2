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
    MissingRuntimeDialog dialog(message.value, jvmType.value, record);
    record.note("message", {{"id", static_cast<unsigned>(missingRuntimeMessageId(jvmType.value))}, {"text", message}});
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
    const auto executable = executablePath(messageOwner());
    if (!executable) return;
    const auto settingsFile = settingsFilePathFor(*executable);
    if (!settingsFile) return;

    // The paired executable's files are named after it, and so carry its mark.
    std::vector<Marked<std::wstring>> files;
    if (isService.value) {
        // Shared by all users: the settings files beside the executables.
        files.emplace_back(*settingsFile);
        // A relative "Pair Product" names a program in the current directory,
        // where it is started; its settings file lies beside it there. A name
        // without "." has none: a "." of a folder on the way does not count.
        if (!pairedExecutable.value.empty()) {
            const std::wstring paired = platform::fullPathName(pairedExecutable.value);
            if (fileNameHasDot(paired))
                if (const auto file = settingsFilePathFor(paired)) files.push_back(madeOf(*file, pairedExecutable));
        }
    } else {
        files.emplace_back(perUserSettingsFilePath(*executable, productName, productCode, true));
        if (!pairedExecutable.value.empty())
            files.push_back(madeOf(perUserSettingsFilePath(pairedExecutable.value, productName, productCode, true),
                                   pairedExecutable));
    }
    for (const auto& file : files) {
        const bool written =
            ProfileSettingsFile(file.value).writeValue(L"Java Runtime Environment", L"JRE Path", folder);
        record.note("runtime folder saved", {{"file", file}, {"written", written}});
    }
}
