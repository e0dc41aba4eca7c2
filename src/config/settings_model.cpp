/*
 * Fills the launcher's fields from the settings file, the embedded settings and the per-user file.
 * The order of the reads matters: the product values come from the plain file first, because the
 * upgrade code unlocks the embedded table that the layered store needs. The application type then
 * decides whether a per-user file is consulted for the runtime path. Later reads choose how the
 * application starts, and the reading fails when nothing names a start. Most values keep a mark
 * telling whether the embedded settings gave them, and the helpers pass that mark on to the flags
 * they derive.
 */
#include "config/settings_lists.h"
#include "config/settings_paths.h"
#include "config/settings_switches.h"
#include "config/settings_versions.h"
#include "core/launcher.h"
#include "core/messages.h"
#include "platform/files.h"

#include <algorithm>

namespace {

// The embedded table matches section names exactly, while the profile functions ignore case: a
// change of case here would still find the file's values but lose the embedded ones.
const std::wstring kProductSection = L"Product Information";
const std::wstring kRuntimeSection = L"Java Runtime Environment";
const std::wstring kApplicationSection = L"Application";

// The words are compared with case, unlike those of "VM Provider": "Server" gives Default, as does
// an empty or unknown value.
JvmType jvmTypeOf(const std::wstring& value) {
    if (value == L"server") return JvmType::Server;
    if (value == L"favor_server") return JvmType::FavorServer;
    return JvmType::Default;
}

// The kind flags of "JVM Source", each with the setting's mark.
void applyJvmSource(Launcher& launcher, const Marked<std::wstring>& setting) {
    const std::wstring& value = setting.value;
    const auto flag = [&](bool on) { return Marked(on, setting.embedded); };
    if (value.empty()) {
        launcher.favorJdk = launcher.favorJre = flag(true);  // searchBothKinds keeps its value
        return;
    }
    // "favor_JDK" sets favorJdk and searchBothKinds, "only_JDK" sets favorJdk alone. A word that
    // is none of the four clears all three flags.
    launcher.favorJdk = flag(value == L"favor_JDK" || value == L"only_JDK");
    launcher.favorJre = flag(value == L"favor_JRE" || value == L"only_JRE");
    launcher.searchBothKinds = flag(value == L"favor_JRE" || value == L"favor_JDK");
}

// The provider flags of "VM Provider", each with the setting's mark.
void applyVmProvider(Launcher& launcher, const Marked<std::wstring>& setting) {
    struct Providers {
        const wchar_t* word;
        bool allowSun, favorSun, allowJRockit, favorJRockit, allowIbm, favorIbm;
    };
    // The values follow the order of the members above. A plain vendor word allows and favors that
    // vendor alone, a "favor_" word allows all three and favors one, and "any" allows all three
    // and favors none.
    static constexpr Providers kProviders[] = {
        {L"jrockit", false, false, true, true, false, false},
        {L"ibm", false, false, false, false, true, true},
        {L"favor_sun", true, true, true, false, true, false},
        {L"favor_jrockit", true, false, true, true, true, false},
        {L"favor_ibm", true, false, true, false, true, true},
        {L"any", true, false, true, false, true, false},
    };
    const auto flag = [&](bool on) { return Marked(on, setting.embedded); };
    // With an empty or unknown word no row matches, and the flags keep the values they had before
    // the call.
    for (const Providers& p : kProviders) {
        if (!equalsIgnoringCase(setting.value, p.word)) continue;
        launcher.allowSun = flag(p.allowSun);
        launcher.favorSun = flag(p.favorSun);
        launcher.allowJRockit = flag(p.allowJRockit);
        launcher.favorJRockit = flag(p.favorJRockit);
        launcher.allowIbm = flag(p.allowIbm);
        launcher.favorIbm = flag(p.favorIbm);
        return;
    }
}

// What starts the application, as the java command would be told: "Main
// Module" (java -m) before "Main Jar" (java -jar) before "Main Class"; with
// none of them, the executable itself when it carries the jar ("Embedded
// Jar"). False when nothing names a start.
bool chooseLaunchMode(Launcher& launcher, const LayeredSettingsFile& settings, const std::wstring& mainClass) {
    // mainModule and mainJarPath must already be read into the launcher; the main class is passed
    // in because it is stored there only once its mode is chosen.
    const wchar_t* from = nullptr;
    if (!launcher.mainModule.value.empty()) {
        launcher.launchMode = LaunchMode::MainModule;
        from = L"Main Module";
    } else if (!launcher.mainJarPath.value.empty()) {
        launcher.launchMode = LaunchMode::MainJar;
        from = L"Main Jar";
    } else if (!mainClass.empty()) {
        launcher.launchMode = LaunchMode::MainClass;
        from = L"Main Class";
    } else if (isYesInAnyCase(settings.readValue(kApplicationSection, L"Embedded Jar"))) {
        // Reached only with an empty mainJarPath, so in this case the mode is MainJar while the
        // path stays empty.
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
    if (!launcher.mainJarPath.value.empty() && launcher.launchMode == LaunchMode::MainModule) {
        record.note("setting passed over", {{"key", L"Main Jar"}, {"for", from}});
        // Cleared so that a jar which lost to the module is not left behind as if it were in use.
        // In MainJar mode the path stays.
        launcher.mainJarPath = Marked<std::wstring>();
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
    sharedSettingsIndex.reset();  // listed anew for each reading of the settings
    {
        // A plain store, not a layered one: the embedded settings cannot be deciphered until
        // upgradeCode is known, so these three values come from the file alone. The store shares
        // its index with the layered one below.
        const ProfileSettingsFile product(settingsFile, record, "section", settingsFileIndex(settingsFile));
        productCode = product.readValue(kProductSection, L"Product Code");
        upgradeCode = product.readValue(kProductSection, L"Upgrade Code");
        productName = product.readValue(kProductSection, L"Product Name");
    }
    embeddedTable.reset();  // deciphered anew with this upgrade code

    // Opening the store deciphers and parses the embedded table, so upgradeCode has to be set and
    // the former table dropped by now.
    const LayeredSettingsFile settings = openLayeredSettings(settingsFile);
    minimumVersion = settings.readMarked(kRuntimeSection, L"Minimum Version").map(minimumVersionSetting);
    maximumVersion = settings.readMarked(kRuntimeSection, L"Maximum Version").map(maximumVersionSetting);
    // Has to be read before the per-user path is worked out, which depends on it. Only the exact
    // word "service" counts; anything else means an ordinary application.
    isService = settings.readMarked(kApplicationSection, L"Application Type").map([](const std::wstring& type) {
        return type == L"service";
    });
    preferredVersions = settings.readMarked(kRuntimeSection, L"Preferred versions").map([](const std::wstring& list) {
        return splitSettingsList(list);
    });

    // Once the user has picked a runtime, the per-user file holds it, and it
    // counts even when empty; a service reads only the file beside it.
    const std::wstring perUserFile =
        isService.value ? std::wstring() : perUserSettingsFilePath(executable, productName, productCode, false);
    // The path is empty for a service, so found is false and "JRE Path" comes from the layered
    // settings below.
    const bool perUserFileFound = !perUserFile.empty() && platform::pathExists(perUserFile);
    // The reason gives away the value of "Application Type", so it is withheld from the record
    // when the embedded settings supplied that value.
    if (isService.value)
        record.note("per-user settings file",
                    {{"path", "none"}, RecordFact("reason", "service").withheldIf(isService.embedded)});
    else
        record.note("per-user settings file", {{"path", perUserFile}, {"found", perUserFileFound}});
    if (perUserFileFound)
        jrePath = Marked(
            ProfileSettingsFile(perUserFile, record, "per-user-file").readValue(kRuntimeSection, L"JRE Path"));
    else
        jrePath = settings.readMarked(kRuntimeSection, L"JRE Path");

    jvmType = settings.readMarked(kRuntimeSection, L"JVM Type").map(jvmTypeOf);
    applyJvmSource(*this, settings.readMarked(kRuntimeSection, L"JVM Source"));
    applyVmProvider(*this, settings.readMarked(kRuntimeSection, L"VM Provider"));

    // Kept in a local until the mode is known: mainClassName is assigned only when the main class
    // is what starts the application.
    Marked<std::wstring> mainClass = settings.readMarked(kRuntimeSection, L"Main Class");
    mainModule = settings.readMarked(kRuntimeSection, L"Main Module");
    mainJarPath = settings.readMarked(kRuntimeSection, L"Main Jar");
    // On failure the user sees a message and the reading stops here: the fields set above keep
    // their new values, those below their former ones.
    if (!chooseLaunchMode(*this, settings, mainClass.value)) {
        showErrorMessage(messageOwner(), MessageId::MainClassMissing);
        return false;
    }
    if (launchMode == LaunchMode::MainClass) {
        // JNI looks classes up by their slash form: "com.example.Main" becomes "com/example/Main".
        std::replace(mainClass.value.begin(), mainClass.value.end(), L'.', L'/');
        mainClassName = std::move(mainClass);
    }

    const auto yesInAnyCase = [](const std::wstring& value) { return isYesInAnyCase(value); };
    failureCheck = settings.readMarked(kApplicationSection, L"Failure Check").map(yesInAnyCase);
    // Read without the mark, as a plain flag, so nothing later can tell whether the embedded
    // settings gave it.
    overrideWorkingDir = isYesInAnyCase(settings.readValue(kApplicationSection, L"Override WorkingDir"));
    systemPath = settings.readMarked(kRuntimeSection, L"System Path");
    libraryPath = settings.readMarked(kRuntimeSection, L"Library Path");
    modulePath = settings.readMarked(kRuntimeSection, L"Module Path");
    pairedExecutable = settings.readMarked(kApplicationSection, L"Pair Product");
    waitForPairedExecutable = settings.readMarked(kApplicationSection, L"Pair Return Code").map(yesInAnyCase);
    return true;
}
