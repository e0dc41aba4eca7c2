#include "config/settings_lists.h"
#include "config/settings_paths.h"
#include "config/settings_switches.h"
#include "config/settings_versions.h"
#include "core/launcher.h"
#include "core/messages.h"
#include "platform/files.h"

#include <algorithm>

namespace {

const std::wstring kProductSection = L"Product Information";
const std::wstring kRuntimeSection = L"Java Runtime Environment";
const std::wstring kApplicationSection = L"Application";

JvmType jvmTypeOf(const std::wstring& value) {
    if (value == L"server") return JvmType::Server;
    if (value == L"favor_server") return JvmType::FavorServer;
    return JvmType::Default;
}

void applyJvmSource(Launcher& launcher, const std::wstring& value) {
    if (value.empty()) {
        launcher.favorJdk = launcher.favorJre = true;  // searchBothKinds keeps its value
        return;
    }
    launcher.favorJdk = value == L"favor_JDK" || value == L"only_JDK";
    launcher.favorJre = value == L"favor_JRE" || value == L"only_JRE";
    launcher.searchBothKinds = value == L"favor_JRE" || value == L"favor_JDK";
}

void applyVmProvider(Launcher& launcher, const std::wstring& value) {
    struct Providers {
        const wchar_t* word;
        bool allowSun, favorSun, allowJRockit, favorJRockit, allowIbm, favorIbm;
    };
    static constexpr Providers kProviders[] = {
        {L"jrockit", false, false, true, true, false, false},
        {L"ibm", false, false, false, false, true, true},
        {L"favor_sun", true, true, true, false, true, false},
        {L"favor_jrockit", true, false, true, true, true, false},
        {L"favor_ibm", true, false, true, false, true, true},
        {L"any", true, false, true, false, true, false},
    };
    for (const Providers& p : kProviders) {
        if (!equalsIgnoringCase(value, p.word)) continue;
        launcher.allowSun = p.allowSun;
        launcher.favorSun = p.favorSun;
        launcher.allowJRockit = p.allowJRockit;
        launcher.favorJRockit = p.favorJRockit;
        launcher.allowIbm = p.allowIbm;
        launcher.favorIbm = p.favorIbm;
        return;
    }
}

// What starts the application, as the java command would be told: "Main
// Module" (java -m) before "Main Jar" (java -jar) before "Main Class"; with
// none of them, the executable itself when it carries the jar ("Embedded
// Jar"). False when nothing names a start.
bool chooseLaunchMode(Launcher& launcher, const LayeredSettingsFile& settings, const std::wstring& mainClass) {
    const wchar_t* from = nullptr;
    if (!launcher.mainModule.empty()) {
        launcher.launchMode = LaunchMode::MainModule;
        from = L"Main Module";
    } else if (!launcher.mainJarPath.empty()) {
        launcher.launchMode = LaunchMode::MainJar;
        from = L"Main Jar";
    } else if (!mainClass.empty()) {
        launcher.launchMode = LaunchMode::MainClass;
        from = L"Main Class";
    } else if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        launcher.launchMode = LaunchMode::MainJar;
        from = L"Embedded Jar";
    } else {
        return false;
    }
    launcher.startSetting = from;
    const LaunchRecord& record = launcher.record;
    record.note("start", {{"mode", launchModeWord(launcher.launchMode)}, {"from", from}});
    if (!mainClass.empty() && launcher.launchMode != LaunchMode::MainClass)
        record.note("setting passed over", {{"key", L"Main Class"}, {"for", from}});
    if (!launcher.mainJarPath.empty() && launcher.launchMode == LaunchMode::MainModule) {
        record.note("setting passed over", {{"key", L"Main Jar"}, {"for", from}});
        launcher.mainJarPath.clear();
    }
    return true;
}

} // namespace

bool Launcher::readSettings() {
    const auto files = launcherFiles(messageOwner());
    if (!files) {
        record.note("settings file", {{"path", "none"}, {"reason", "no-dot-in-the-executable-path"}});
        return false;
    }
    return readSettingsFrom(files->executable, files->settingsFile);
}

bool Launcher::readSettingsFrom(const std::wstring& executable, const std::wstring& settingsFile) {
    if (record.enabled()) {
        record.note("executable", {{"path", executable}});
        record.note("settings file", {{"path", settingsFile}, {"found", platform::pathExists(settingsFile)}});
    }
    {
        const ProfileSettingsFile product(settingsFile, record);
        productCode = product.readValue(kProductSection, L"Product Code");
        upgradeCode = product.readValue(kProductSection, L"Upgrade Code");
        productName = product.readValue(kProductSection, L"Product Name");
    }
    embeddedTable.reset();  // deciphered anew with this upgrade code

    const LayeredSettingsFile settings = openLayeredSettings(settingsFile);
    minimumVersion = minimumVersionSetting(settings.readValue(kRuntimeSection, L"Minimum Version"));
    maximumVersion = maximumVersionSetting(settings.readValue(kRuntimeSection, L"Maximum Version"));
    isService = settings.readValue(kApplicationSection, L"Application Type") == L"service";
    preferredVersions = splitSettingsList(settings.readValue(kRuntimeSection, L"Preferred versions"));

    // Once the user has picked a runtime, the per-user file holds it, and it
    // counts even when empty; a service reads only the file beside it.
    const std::wstring perUserFile =
        isService ? std::wstring() : perUserSettingsFilePath(executable, productName, productCode, false);
    const bool perUserFileFound = !perUserFile.empty() && platform::pathExists(perUserFile);
    if (isService)
        record.note("per-user settings file", {{"path", "none"}, {"reason", "service"}});
    else
        record.note("per-user settings file", {{"path", perUserFile}, {"found", perUserFileFound}});
    if (perUserFileFound)
        jrePath = ProfileSettingsFile(perUserFile, record, "per-user-file").readValue(kRuntimeSection, L"JRE Path");
    else
        jrePath = settings.readValue(kRuntimeSection, L"JRE Path");

    jvmType = jvmTypeOf(settings.readValue(kRuntimeSection, L"JVM Type"));
    applyJvmSource(*this, settings.readValue(kRuntimeSection, L"JVM Source"));
    applyVmProvider(*this, settings.readValue(kRuntimeSection, L"VM Provider"));

    std::wstring mainClass = settings.readValue(kRuntimeSection, L"Main Class");
    mainModule = settings.readValue(kRuntimeSection, L"Main Module");
    mainJarPath = settings.readValue(kRuntimeSection, L"Main Jar");
    if (!chooseLaunchMode(*this, settings, mainClass)) {
        showErrorMessage(messageOwner(), MessageId::MainClassMissing);
        return false;
    }
    if (launchMode == LaunchMode::MainClass) {
        std::replace(mainClass.begin(), mainClass.end(), L'.', L'/');
        mainClassName = std::move(mainClass);
    }

    failureCheck = isYesInAnyCase(settings.readValue(kApplicationSection, L"Failure Check"));
    overrideWorkingDir = isYesInAnyCase(settings.readValue(kApplicationSection, L"Override WorkingDir"));
    systemPath = settings.readValue(kRuntimeSection, L"System Path");
    libraryPath = settings.readValue(kRuntimeSection, L"Library Path");
    modulePath = settings.readValue(kRuntimeSection, L"Module Path");
    pairedExecutable = settings.readValue(kApplicationSection, L"Pair Product");
    waitForPairedExecutable = isYesInAnyCase(settings.readValue(kApplicationSection, L"Pair Return Code"));
    return true;
}
