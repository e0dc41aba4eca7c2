#include "discovery/missing_runtime_text.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "platform/console.h"
#include "platform/dialog_template.h"
#include "platform/full_path.h"
#include "dialog_ids.h"

std::wstring missingRuntimeText(const std::wstring& message, const std::wstring& downloadAddress,
                                const std::wstring& runtimePathHint) {
    std::wstring text = errorLine(downloadAddress.empty() ? message : message + L" " + downloadAddress);
    if (!runtimePathHint.empty()) text += errorLine(runtimePathHint);
    return text;
}

void Launcher::tellMissingRuntime(const std::wstring& message) const {
    // The address is the dialog's own, in the user's language, as the
    // dialog would show it.
    const std::wstring address =
        platform::dialogControlText(platform::loadDialogTemplate(IDD_MISSING_RUNTIME), IDC_DOWNLOAD_LINK);
    // The file the dialog would have saved the chosen folder into, the one
    // the next start reads "JRE Path" from first; named as the system reads
    // it, since a product without name or code leaves empty folders in the
    // per-user file's path.
    // It is the executable's own, never the paired executable's.
    const std::vector<Marked<std::wstring>> files = runtimeFolderSettingsFiles(false);
    const std::wstring settingsFile = files.empty() ? std::wstring() : platform::fullPathName(files.front().value);
    const std::wstring hint =
        settingsFile.empty() ? std::wstring() : formatMessage(loadMessage(MessageId::RuntimePathHint), settingsFile);
    record.note("missing runtime", {{"told", "standard-error"},
                                    RecordFact::orNone("download-address", address),
                                    RecordFact::orNone("settings-file", settingsFile)});
    platform::writeStandardError(missingRuntimeText(message, address, hint));
}
