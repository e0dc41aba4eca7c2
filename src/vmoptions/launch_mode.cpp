/*
 * Supplies what depends on how the application is started: the record's word for the mode, the
 * first Java release that has it, and the VM options for a module. These are plain lookups and
 * text building. The member check works on launchMode, modulePath and jvmLibraryPath, so the
 * runtime must be chosen before it is called.
 */
#include "vmoptions/launch_mode.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "platform/files.h"
#include "vmoptions/path_rules.h"

const char* launchModeWord(LaunchMode mode) {
    switch (mode) {
    case LaunchMode::MainJar: return "jar";
    case LaunchMode::MainModule: return "module";
    // Leaves the switch for the return below, which also answers a value outside the enumeration.
    case LaunchMode::MainClass: break;
    }
    return "class";
}

int firstJavaReleaseWith(LaunchMode mode) {
    switch (mode) {
    case LaunchMode::MainModule: return 9;
    case LaunchMode::MainJar: return 7;
    case LaunchMode::MainClass: break;
    }
    return 1;
}

// Without a "/" find gives npos and substr keeps the whole text, so "app.core" stays and
// "app.core/app.Main" becomes "app.core".
std::wstring moduleOf(const std::wstring& mainModule) { return mainModule.substr(0, mainModule.find(L'/')); }

std::wstring mainModuleOption(const std::wstring& mainModule) { return L"-Djdk.module.main=" + moduleOf(mainModule); }

std::wstring modulePathOption(const std::wstring& entries) {
    std::wstring option = L"--module-path=" + entries;
    // back() has a character to read even when entries is empty, because the option's own name
    // comes first. One closing separator is dropped, not a run of them.
    if (option.back() == platform::kPathListSeparator) option.pop_back();
    return option;
}

bool Launcher::checkModuleSupport() const {
    // A module launch is named ahead of a module path when both are set; with neither, the runtime
    // needs no modules.
    const wchar_t* setting = launchMode == LaunchMode::MainModule ? L"Main Module"
                             : !modulePath.value.empty()          ? L"Module Path"
                                                                  : nullptr;
    if (!setting) return true;
    // Every runtime since Java 9 keeps its modules in this one file, which a
    // Java 8 runtime does not have; the VM of one would refuse the options
    // and its launcher helper has no module mode.
    const std::wstring image = javaHomeOf(jvmLibraryPath.value) + L"\\lib\\modules";
    const bool modular = platform::fileExists(image);
    record.note("module system", {{"for", setting}, {"runtime-image", image}, {"found", modular}});
    if (!modular)
        showErrorMessage(messageOwner(), MessageId::RuntimeTooOld, setting,
                         firstJavaReleaseWith(LaunchMode::MainModule));
    return modular;
}
