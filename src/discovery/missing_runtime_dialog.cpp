#include "discovery/missing_runtime_dialog.h"

#include "core/messages.h"
#include "discovery/jvm_library.h"
#include "platform/shell.h"
#include "dialog_ids.h"

namespace {
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kButtonClicked = 0;  // BN_CLICKED
} // namespace

MissingRuntimeDialog::MissingRuntimeDialog(std::wstring message, JvmType jvmType, const LaunchRecord& record)
    : message(std::move(message)), jvmType(jvmType), record_(&record) {}

bool MissingRuntimeDialog::show() { return runModal(IDD_MISSING_RUNTIME, platform::activeWindow()) == kOk; }

bool MissingRuntimeDialog::onInitDialog() {
    (void)downloadLink.attach(item(IDC_DOWNLOAD_LINK),
                              [this](const platform::LoadFailure& failure) { reportLoadFailure(failure); });
    setItemErrorIcon(IDC_RUNTIME_ICON);
    setItemText(IDC_RUNTIME_MESSAGE, message);
    enableItem(kOk, false);
    centre();
    return true;
}

void MissingRuntimeDialog::onCommand(int controlId, int notification) {
    if (controlId == IDC_BROWSE && notification == kButtonClicked) {
        browse();
        return;
    }
    // OK is disabled without a library; a command sent to it all the same
    // must not confirm an empty choice.
    if (controlId == kOk && chosenJvmLibrary.empty()) return;
    if (controlId == kOk || controlId == kCancel) Dialog::onCommand(controlId, notification);
}

// The libraries of the link and the picker are loaded only when the dialog
// needs them; one that cannot be loaded is told, and the dialog goes on
// without what it provides.
void MissingRuntimeDialog::reportLoadFailure(const platform::LoadFailure& failure) const {
    showErrorMessage({window(), *record_}, MessageId::WindowsException, failure.library,
                     static_cast<std::int32_t>(failure.error));
}

void MissingRuntimeDialog::browse() {
    const auto pick = platform::browseForFolder(window(), loadMessage(MessageId::BrowseForRuntime));
    if (pick.failure) reportLoadFailure(*pick.failure);
    const auto& picked = pick.folder;
    if (!picked) return;
    setItemText(IDC_RUNTIME_FOLDER, *picked);
    chosenFolder = withTrailingSeparator(*picked);
    // Any folder with a JVM library will do: no runtime marker, no version.
    bool serverVm = false;
    chosenJvmLibrary = chosenFolder.empty() ? std::wstring() : resolveJvmLibrary(chosenFolder, jvmType, serverVm);
    record_->note("missing-runtime dialog", {{"browsed", *picked}, RecordFact::orNone("library", chosenJvmLibrary)});
    enableItem(kOk, !chosenJvmLibrary.empty());
}
