#include "core/launcher.h"

#include "core/messages.h"
#include "platform/library.h"

namespace {

// Message 202 with text 212; the error code is read once both texts are
// loaded, right before formatting.
void reportMissingCreateEntry(platform::WindowHandle owner) {
    const std::wstring format = loadMessage(MessageId::WindowsException);
    const std::wstring missing = loadMessage(MessageId::CreateJavaVmMissing);
    const auto error = static_cast<std::int32_t>(platform::lastError());
    showErrorMessage(owner, formatMessage(format, missing, error));
}

} // namespace

bool Launcher::loadJvmLibrary(const std::wstring& path) {
    platform::Library library = platform::Library::loadFullPath(path);
    if (!library) {
        const std::wstring format = loadMessage(MessageId::JvmLibraryLoadFailed);
        const auto error = static_cast<std::int32_t>(platform::lastError());
        showErrorMessage(messageOwnerWindow, formatMessage(format, path, error));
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
    if (!createJavaVmEntry || !defaultInitArgsEntry) {
        reportMissingCreateEntry(messageOwnerWindow);
        return false;
    }
    return true;
}
