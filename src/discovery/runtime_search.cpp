// Finding the Java runtime to load: the folder named in the settings, a
// runtime beside the executable, then the runtimes recorded in the registry;
// when none fits, the user is asked.
#include "core/launcher.h"

#include "config/settings_paths.h"
#include "discovery/installer_version.h"
#include "discovery/java_home_vm.h"
#include "discovery/jvm_library.h"
#include "discovery/runtime_ranking.h"
#include "platform/full_path.h"

namespace {

// An absent or digit-less maximum (0.0.0.0, nothing parsed) is no upper
// bound, as the requirement phrase shows it; a maximum that was written and
// parsed is used as it is.
RuntimeVersion upperBound(const RuntimeVersion& maximum) {
    if (maximum.count != 0) return maximum;
    RuntimeVersion unbounded;
    unbounded.parts = {65535, 65535, 65535, 65535};
    return unbounded;
}

// A bare drive ("D:") names that drive's current directory to
// GetFullPathNameW; as a runtime folder it means the drive's root.
bool isBareDrive(const std::wstring& folder) {
    if (folder.size() != 2 || folder[1] != L':') return false;
    const wchar_t letter = static_cast<wchar_t>(folder[0] | 0x20);
    return letter >= L'a' && letter <= L'z';
}

// The Java home the settings name: used as written, a relative one taken
// against the current directory once, so that the library found is the
// library loaded (a relative library path would be looked for in the
// launcher's folder first).
std::wstring settingsFolderHome(const std::wstring& folder) {
    return withTrailingSeparator(platform::fullPathName(isBareDrive(folder) ? folder + L'\\' : folder));
}

// A number its installer wrote as REG_DWORD or as a text of digits.
std::optional<std::uint32_t> numberValue(const platform::RegistryKey& key, const wchar_t* name) {
    if (const auto number = key.dwordValue(name)) return number;
    const auto text = key.textValue(name);
    if (!text || text->empty() || text->size() > 9) return std::nullopt;
    std::uint32_t number = 0;
    for (const wchar_t c : *text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        number = number * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    return number;
}

// The version of a registered runtime: its subkey's name (one without
// digits counts as 0.0.0.0), or, under a key whose installer writes the
// whole version beside the home, what it wrote there.
RuntimeVersion registeredVersion(const RuntimeRegistryKey& key, const std::wstring& name,
                                 platform::RegistryView view) {
    RuntimeVersion version = parseRuntimeVersion(name, 0).version;
    if (key.vendorKey) version = classicFormOfVendorVersion(version);
    if (!key.versionInValues) return version;
    const auto subkey = platform::RegistryKey::openForReading(key.root, std::wstring(key.path) + name, view);
    const InstallerVersionValues values{subkey.textValue(L"CurrentVersion"), numberValue(subkey, L"MajorVersion"),
                                        numberValue(subkey, L"MinorVersion"), numberValue(subkey, L"PatchVersion")};
    return installerVersion(values, version).value_or(version);
}

// ---- the words of the launch record ----

// The native view is the process's own: the 32-bit view for the 32-bit launcher.
const char* viewWord(platform::RegistryView view) {
    return view == platform::RegistryView::Native && !kThirtyTwoBitLauncher ? "64-bit" : "32-bit";
}

const char* jvmTypeWord(JvmType type) {
    switch (type) {
    case JvmType::Server: return "server";
    case JvmType::FavorServer: return "favor-server";
    case JvmType::Default: break;
    }
    return "default";
}

std::wstring keyName(const RuntimeRegistryKey& key) {
    const wchar_t* root =
        key.root == platform::RegistryRoot::LocalMachine ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\";
    return root + std::wstring(key.path);
}

Marked<std::wstring> preferredVersionText(const Launcher& launcher, std::size_t index) {
    return madeOf(launcher.preferredVersions.value[index], launcher.preferredVersions);
}

void recordRequirements(const Launcher& launcher) {
    const LaunchRecord& record = launcher.record;
    const auto minimum = [](const RuntimeVersion& bound) { return bound.parts; };
    const auto maximum = [](const RuntimeVersion& bound) { return upperBound(bound).parts; };
    record.note("runtime requirements", {{"minimum", launcher.minimumVersion.map(minimum)},
                                         {"maximum", launcher.maximumVersion.map(maximum)},
                                         {"jvm-type", launcher.jvmType.map(jvmTypeWord)},
                                         {"both-kinds", launcher.searchBothKinds},
                                         {"favor-jdk", launcher.favorJdk},
                                         {"favor-jre", launcher.favorJre}});
    const auto isSet = [](const std::wstring& path) { return !path.empty(); };
    record.note("runtime providers", {{"allow-sun", launcher.allowSun},
                                      {"favor-sun", launcher.favorSun},
                                      {"allow-jrockit", launcher.allowJRockit},
                                      {"favor-jrockit", launcher.favorJRockit},
                                      {"allow-ibm", launcher.allowIbm},
                                      {"favor-ibm", launcher.favorIbm},
                                      {"paired-executable", launcher.pairedExecutable.map(isSet)}});
    for (std::size_t index = 0; index < launcher.preferredVersions.value.size(); ++index)
        record.note("preferred version", {{"entry", index + 1}, {"text", preferredVersionText(launcher, index)}});
}

void recordChosen(const Launcher& launcher, const char* source, const Marked<bool>& serverVm) {
    launcher.record.note("runtime chosen", {{"source", source},
                                            {"library", launcher.jvmLibraryPath},
                                            {"server-vm", serverVm},
                                            {"ibm", launcher.ibmRuntime},
                                            {"paired-executable", launcher.usePairedExecutable}});
}

// The library found in a folder, or none.
RecordFact libraryFound(const Marked<std::wstring>& library) {
    return RecordFact::orNone("library", library.value).withheldIf(library.embedded);
}

void recordRuntime(const LaunchRecord& record, const RuntimeRegistryKey& key, platform::RegistryView view,
                   const std::wstring& name, const RuntimeVersion& version, const char* rejection,
                   const std::wstring& home = {}) {
    if (home.empty())
        record.note("runtime", {{"key", keyName(key)}, {"view", viewWord(view)}, {"subkey", name},
                                {"version", version.parts}, {"admitted", false}, {"reason", rejection}});
    else
        record.note("runtime", {{"key", keyName(key)}, {"view", viewWord(view)}, {"subkey", name},
                                {"version", version.parts}, {"admitted", false}, {"reason", rejection},
                                {"home", home}});
}

// The ranked candidates and the choice among them.
void recordRanking(const Launcher& launcher, platform::RegistryView view,
                   const std::vector<RuntimeCandidate>& ranked, const std::optional<CandidateChoice>& choice) {
    const LaunchRecord& record = launcher.record;
    for (std::size_t rank = 0; rank < ranked.size(); ++rank)
        record.note("ranking", {{"view", viewWord(view)}, {"rank", rank + 1}, {"version", ranked[rank].version.parts},
                                {"home", ranked[rank].javaHome}, {"preferred", ranked[rank].preferred},
                                {"server-vm", ranked[rank].serverVm}});
    if (!choice) {
        record.note("registry choice", {{"view", viewWord(view)}, {"rank", "none"}});
        return;
    }
    if (choice->preferredEntry)
        record.note("preferred versions", {{"entry", *choice->preferredEntry + 1},
                                           {"text", preferredVersionText(launcher, *choice->preferredEntry)},
                                           {"rank", choice->rank + 1}});
    else if (!launcher.preferredVersions.value.empty())
        record.note("preferred versions", {{"entry", "none-matched"}, {"rank", choice->rank + 1}});
    const RuntimeCandidate& chosen = ranked[choice->rank];
    record.note("registry choice", {{"view", viewWord(view)}, {"rank", choice->rank + 1},
                                    {"version", chosen.version.parts}, {"home", chosen.javaHome}});
}

// The runtime is taken: whether it is an IBM one is told by its home,
// wherever it was found; where the home tells nothing, by its registry key,
// or, of a runtime found elsewhere, by settings that admit nothing else.
bool takeRuntime(Launcher& launcher, const Marked<std::wstring>& home, const char* source,
                 const Marked<bool>& serverVm, const Marked<bool>& ibmOtherwise) {
    launcher.ibmRuntime = ibmRuntimeOfHome(home, ibmOtherwise);
    if (launcher.record.enabled()) recordChosen(launcher, source, serverVm);
    return true;
}

} // namespace

bool Launcher::findJavaRuntime() {
    const Marked<bool> onlyIbmAdmitted = madeOf(allowIbm.value && !allowSun.value && !allowJRockit.value, allowIbm,
                                                allowSun, allowJRockit);
    ibmRuntime = onlyIbmAdmitted;
    if (record.enabled()) recordRequirements(*this);

    // The folder named in the settings, not checked against the version bounds.
    if (!jrePath.value.empty()) {
        const Marked<std::wstring> home = jrePath.map(settingsFolderHome);
        bool serverVm = false;
        jvmLibraryPath = madeOf(resolveJvmLibrary(home.value, jvmType.value, serverVm), home);
        record.note("runtime search", {{"step", "jre-path"}, {"home", home}, libraryFound(jvmLibraryPath)});
        if (!jvmLibraryPath.value.empty()) {
            checkJvmArchitecture();
            return takeRuntime(*this, home, "jre-path", madeOf(serverVm, home), onlyIbmAdmitted);
        }
    } else {
        record.note("runtime search", {{"step", "jre-path"}, {"home", "not-set"}});
    }

    // A runtime shipped with the application: the executable's own folder,
    // or its "jre64" subfolder. The 32-bit launcher passes over a 64-bit one
    // there and looks at the next.
    if (const auto executable = executablePath(messageOwner())) {
        const auto separator = executable->rfind(L'\\');
        if (separator != std::wstring::npos) {
            const std::wstring folder = executable->substr(0, separator + 1);
            // The 32-bit launcher passes over a 64-bit runtime there.
            bool runtimeThere = false;
            bool serverVm = false;
            std::wstring chosenHome;
            for (const std::wstring& home : {folder, folder + L"jre64\\"}) {
                if (!isJavaRuntimeFolder(home)) continue;
                runtimeThere = true;
                jvmLibraryPath = Marked(resolveJvmLibrary(home, jvmType.value, serverVm));
                const bool passedOver = kThirtyTwoBitLauncher && !jvmLibraryPath.value.empty() &&
                                        isOtherArchitectureLibrary(jvmLibraryPath.value);
                if (passedOver)
                    record.note("runtime search", {{"step", "executable-folder"}, {"folder", folder}, {"home", home},
                                                   {"library", jvmLibraryPath}, {"passed-over", "wrong-architecture"}});
                else
                    record.note("runtime search", {{"step", "executable-folder"}, {"folder", folder}, {"home", home},
                                                   libraryFound(jvmLibraryPath)});
                if (!passedOver) {
                    chosenHome = home;
                    break;
                }
                jvmLibraryPath = Marked<std::wstring>();
            }
            if (!runtimeThere)
                record.note("runtime search",
                            {{"step", "executable-folder"}, {"folder", folder}, {"home", "none"}, {"library", "none"}});
            if (!jvmLibraryPath.value.empty())
                return takeRuntime(*this, Marked(chosenHome), "executable-folder", Marked(serverVm), onlyIbmAdmitted);
        }
    }

    // The registry; the 32-bit view only when the native one has nothing.
    std::wstring home = searchRegistry(platform::RegistryView::Native);
    if (home.empty())
        home = searchRegistry(platform::RegistryView::ThirtyTwoBit);
    else if (record.enabled())
        recordUnsearchedView(platform::RegistryView::ThirtyTwoBit,
                             kThirtyTwoBitLauncher ? "searched-as-native" : "64-bit-view-chose");
    if (!home.empty()) {
        bool serverVm = false;
        jvmLibraryPath = Marked(resolveJvmLibrary(home, jvmType.value, serverVm));
        if (!jvmLibraryPath.value.empty())
            return takeRuntime(*this, Marked(home), "registry", Marked(serverVm), ibmRuntime);
        record.note("runtime search", {{"step", "registry"}, {"home", home}, {"library", "none"}});
    }

    ibmRuntime = onlyIbmAdmitted;
    return chooseRuntimeInDialog();
}

RuntimeFilter Launcher::runtimeFilter() const {
    return {favorJdk.value, favorJre.value,     searchBothKinds.value, allowJRockit.value, allowSun.value,
            allowIbm.value, favorJRockit.value, favorSun.value,        favorIbm.value};
}

std::wstring Launcher::searchRegistry(platform::RegistryView view) {
    // A 32-bit runtime can only be run by the paired executable. The 32-bit
    // launcher has searched this view already: it is its native one.
    if (view == platform::RegistryView::ThirtyTwoBit && (pairedExecutable.value.empty() || kThirtyTwoBitLauncher)) {
        if (record.enabled())
            recordUnsearchedView(view, kThirtyTwoBitLauncher ? "searched-as-native" : "no-paired-executable");
        return {};
    }
    record.note("registry view", {{"view", viewWord(view)}, {"searched", true}});

    runtimeCandidates.clear();
    const RuntimeFilter filter = runtimeFilter();
    for (const auto& key : runtimeRegistryKeys()) {
        if (isKeySearched(key, filter))
            collectCandidates(key, view);
        else if (record.enabled())
            recordUnsearchedKey(key, view, isFamilySearched(key.family, filter) ? "kind" : "provider");
    }
    const auto choice =
        rankAndChoose(runtimeCandidates, {searchBothKinds.value, jvmType.value, preferredVersions.value});
    if (record.enabled()) recordRanking(*this, view, runtimeCandidates, choice);
    if (!choice) {
        runtimeCandidates.clear();
        return {};
    }
    const RuntimeCandidate selected = runtimeCandidates[choice->rank];
    runtimeCandidates.clear();
    // A runtime of that view is run by the paired executable.
    if (view == platform::RegistryView::ThirtyTwoBit) usePairedExecutable = madeOf(true, pairedExecutable);
    ibmRuntime = Marked(selected.family == ProviderFamily::Ibm);
    registryRuntimeVersion = selected.version;
    return selected.javaHome;
}

void Launcher::collectCandidates(const RuntimeRegistryKey& key, platform::RegistryView view) {
    // The key is closed once its subkeys are listed.
    std::vector<std::wstring> names;
    bool opened = false;
    {
        const auto registryKey = platform::RegistryKey::openForReading(key.root, std::wstring(key.path), view);
        opened = static_cast<bool>(registryKey);
        names = registryKey.subkeyNames();
    }
    if (record.enabled()) {
        if (opened)
            record.note("registry key", {{"key", keyName(key)}, {"view", viewWord(view)}, {"subkeys", names.size()}});
        else
            record.note("registry key", {{"key", keyName(key)}, {"view", viewWord(view)}, {"found", false}});
    }
    const RuntimeFilter filter = runtimeFilter();
    const RuntimeVersion maximum = upperBound(maximumVersion.value);
    for (const auto& name : names) {
        const RuntimeVersion version = registeredVersion(key, name, view);
        const auto kind = runtimeKindOf(key, name);
        if (!kind || !isKindSearched(*kind, filter)) {
            if (record.enabled()) recordRuntime(record, key, view, name, version, "kind");
            continue;
        }
        if (!isWithinBounds(version, minimumVersion.value, maximum)) {
            if (record.enabled()) recordRuntime(record, key, view, name, version, "outside-bounds");
            continue;
        }
        auto runtime = readCandidate(key, name, view);
        if (runtime.rejection) {
            if (record.enabled()) recordRuntime(record, key, view, name, version, runtime.rejection, runtime.javaHome);
            continue;
        }
        const bool preferred = isPreferredRuntime(*kind, key.family, filter);
        if (record.enabled())
            record.note("runtime", {{"key", keyName(key)}, {"view", viewWord(view)}, {"subkey", name},
                                    {"version", version.parts}, {"admitted", true}, {"home", runtime.javaHome},
                                    {"server-vm", runtime.serverVm}, {"preferred", preferred}});
        runtimeCandidates.push_back(
            RuntimeCandidate{version, std::move(runtime.javaHome), runtime.serverVm, preferred, key.family});
    }
}

RegisteredRuntime Launcher::readCandidate(const RuntimeRegistryKey& key, const std::wstring& name,
                                          platform::RegistryView view) const {
    RegisteredRuntime runtime;
    const auto subkey = platform::RegistryKey::openForReading(
        key.root, std::wstring(key.path) + name + std::wstring(key.homeSubkey), view);
    const auto value = subkey.textValue(std::wstring(key.homeValue));
    // An empty home would name the root of the current drive.
    if (!value || value->empty()) {
        runtime.rejection = "no-home";
        return runtime;
    }

    runtime.javaHome = withTrailingSeparator(*value);
    if (key.runtimeInJreFolder) runtime.javaHome += L"jre\\";
    const JvmType testedType =
        key.favorServerTestedAsDefault && jvmType.value == JvmType::FavorServer ? JvmType::Default : jvmType.value;
    std::wstring library = resolveJvmLibrary(runtime.javaHome, testedType, runtime.serverVm);
    // A vendor's JDK 8 keeps its runtime in the home's jre folder.
    if (library.empty() && key.vendorKey) {
        runtime.javaHome += L"jre\\";
        library = resolveJvmLibrary(runtime.javaHome, testedType, runtime.serverVm);
    }
    // A key left behind by an uninstaller names a home without a library.
    if (library.empty()) {
        runtime.rejection = "no-jvm-library";
        return runtime;
    }
    // HKEY_CURRENT_USER\Software is the same in both views, so a 32-bit
    // runtime installed per user is listed in the native pass too, where the
    // 64-bit launcher could not load it: it belongs to the 32-bit pass alone.
    // The 32-bit launcher loads such a runtime in its native pass, and passes
    // over the 64-bit ones it finds there, per user or per machine.
    const bool architectureChecked = kThirtyTwoBitLauncher || (key.root == platform::RegistryRoot::CurrentUser &&
                                                               view == platform::RegistryView::Native);
    if (architectureChecked && isOtherArchitectureLibrary(library)) runtime.rejection = "wrong-architecture";
    return runtime;
}

void Launcher::recordUnsearchedKey(const RuntimeRegistryKey& key, platform::RegistryView view,
                                   const char* reason) const {
    const auto names = platform::RegistryKey::openForReading(key.root, std::wstring(key.path), view).subkeyNames();
    if (names.empty()) return;
    record.note("registry key", {{"key", keyName(key)}, {"view", viewWord(view)}, {"subkeys", names.size()},
                                 {"searched", false}, {"reason", reason}});
    for (const auto& name : names) recordRuntime(record, key, view, name, registeredVersion(key, name, view), reason);
}

void Launcher::recordUnsearchedView(platform::RegistryView view, const char* reason) const {
    record.note("registry view", {{"view", viewWord(view)}, {"searched", false}, {"reason", reason}});
    // Without a paired executable its runtimes, 32-bit ones, can never be
    // used by the 64-bit launcher. The keys of HKEY_CURRENT_USER are the same
    // in both views and were listed with the native one.
    if (!pairedExecutable.value.empty() || kThirtyTwoBitLauncher) return;
    for (const auto& key : runtimeRegistryKeys())
        if (key.root == platform::RegistryRoot::LocalMachine) recordUnsearchedKey(key, view, "wrong-architecture");
}
