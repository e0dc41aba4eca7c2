#include "core/launcher.h"

#include "core/messages.h"
#include "platform/library.h"
#include "vmoptions/path_rules.h"

namespace {

// Message 202 with text 212; the error code is read once both texts are
// loaded, right before formatting.
void reportMissingCreateEntry(const MessageOwner& owner) {
    const std::wstring format = loadMessage(MessageId::WindowsException);
    const std::wstring missing = loadMessage(MessageId::CreateJavaVmMissing);
    const auto error = static_cast<std::int32_t>(platform::lastError());
    showErrorText(owner, MessageId::WindowsException, Marked(formatMessage(format, missing, error)));
}

} // namespace

bool Launcher::loadJvmLibrary(const Marked<std::wstring>& path) {
    // Whatever it imports comes from its folder, the runtime's bin folder
    // (its C runtime, for one) or the system folder, never from the current
    // directory or the application's folder.
    platform::Library library = platform::Library::loadRuntimeLibrary(path.value, runtimeBinFolderOf(path.value));
    if (!library) {
        const std::wstring format = loadMessage(MessageId::JvmLibraryLoadFailed);
        const auto error = static_cast<std::int32_t>(platform::lastError());
        record.note("jvm library", {{"path", path}, {"loaded", false}, {"error", error}});
        showErrorText(messageOwner(), MessageId::JvmLibraryLoadFailed,
                      madeOf(formatMessage(format, path.value, error), path));
        return false;
    }
    createJavaVmEntry = reinterpret_cast<CreateJavaVmFunction>(library.symbol("JNI_CreateJavaVM"));
    if (createJavaVmEntry)
        defaultInitArgsEntry =
            reinterpret_cast<GetDefaultJavaVmInitArgsFunction>(library.symbol("JNI_GetDefaultJavaVMInitArgs"));
    // Optional: without it the main class is found through FindClass.
    if (defaultInitArgsEntry)
        findBootClassEntry =
            reinterpret_cast<FindClassFromBootLoaderFunction>(library.symbol("JVM_FindClassFromBootLoader"));
    // Once loaded, the JVM library is never freed, whatever it lacks.
    library.keepLoaded();
    record.note("jvm library", {{"path", path}, {"loaded", true},
                                {"JNI_CreateJavaVM", createJavaVmEntry != nullptr},
                                {"JNI_GetDefaultJavaVMInitArgs", defaultInitArgsEntry != nullptr},
                                {"JVM_FindClassFromBootLoader", findBootClassEntry != nullptr}});
    if (!createJavaVmEntry || !defaultInitArgsEntry) {
        reportMissingCreateEntry(messageOwner());
        return false;
    }
    return true;
}
