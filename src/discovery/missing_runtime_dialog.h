#pragma once
// "JRE Not Found": says which runtime is required, links to a download page
// and lets the user browse for a runtime folder already on the machine.

#include "core/launch_record.h"
#include "discovery/jvm_type.h"
#include "platform/dialog.h"
#include "platform/hyperlink.h"

#include <string>

class MissingRuntimeDialog : public platform::Dialog {
public:
    // Messages it shows are noted in the record.
    MissingRuntimeDialog(std::wstring message, JvmType jvmType, const LaunchRecord& record = LaunchRecord::closed());

    // Modal, owned by the active window. True after OK, which can only be
    // given while the latest folder holds a JVM library; false after Cancel
    // or when the dialog cannot be shown.
    [[nodiscard]] bool show();

    std::wstring message;
    JvmType jvmType;
    std::wstring chosenFolder;      // the folder last picked, with a trailing "\"
    std::wstring chosenJvmLibrary;  // the library found there; empty when none
    platform::Hyperlink downloadLink;

protected:
    bool onInitDialog() override;
    void onCommand(int controlId, int notification) override;

private:
    void browse();
    void reportLoadFailure(const platform::LoadFailure& failure) const;
    const LaunchRecord* record_;
};
