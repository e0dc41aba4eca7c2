#include "core/launcher.h"

#include "core/messages.h"
#include "platform/files.h"
#include "platform/library.h"
#include "vmoptions/path_rules.h"

#include <array>

namespace {

// The C runtime libraries that Windows Java runtimes ship in their bin
// folder: Java 6 msvcr71; 7 and 8 msvcr100; 9 and 10 msvcr120 and msvcp120;
// 11 and later vcruntime140, vcruntime140_1 and msvcp140.
constexpr std::array<const wchar_t*, 7> kRuntimeCLibraries = {
    L"msvcr71.dll",      L"msvcr100.dll",       L"msvcr120.dll", L"msvcp120.dll",
    L"vcruntime140.dll", L"vcruntime140_1.dll", L"msvcp140.dll",
};

// As the JDK's own launcher does, the runtime's C runtime is loaded by full
// path before jvm.dll, whose imports of it then resolve to these: the
// search would look in the current directory before "Path". They stay loaded
// with the JVM library.
void preloadRuntimeCLibraries(const Marked<std::wstring>& jvmLibraryPath, const LaunchRecord& record) {
    const std::wstring bin = runtimeBinFolderOf(jvmLibraryPath.value) + L"\\";
    for (const wchar_t* name : kRuntimeCLibraries) {
        const Marked<std::wstring> path = madeOf(bin + name, jvmLibraryPath);
        if (!platform::fileExists(path.value)) continue;
        platform::Library library = platform::Library::loadFullPath(path.value);
        record.note("runtime library", {{"path", path}, {"loaded", static_cast<bool>(library)}});
        library.keepLoaded();
    }
}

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
    preloadRuntimeCLibraries(path, record);
    platform::Library library = platform::Library::loadFullPath(path.value);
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
