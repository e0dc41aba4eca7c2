// Finding the Java runtime to load: the folder named in the settings, a
// runtime beside the executable, then the runtimes recorded in the registry;
// when none fits, the user is asked.
#include "core/launcher.h"

#include "config/settings_paths.h"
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

} // namespace

bool Launcher::findJavaRuntime() {
    bool serverVm = false;
    // Whether the runtime is an IBM one is known from its registry key; of a
    // runtime found anywhere else only when the settings admit nothing else.
    const bool onlyIbmAdmitted = allowIbm && !allowSun && !allowJRockit;
    ibmRuntime = onlyIbmAdmitted;

    // The folder named in the settings, used as written and not checked
    // against the version bounds. A relative one is taken against the
    // current directory, once, so that the library found is the library
    // loaded: a relative library path would be looked for in the launcher's
    // folder first.
    if (!jrePath.empty()) {
        jvmLibraryPath = resolveJvmLibrary(withTrailingSeparator(platform::fullPathName(jrePath)), jvmType, serverVm);
        if (!jvmLibraryPath.empty()) {
            checkJvmArchitecture();
            return true;
        }
    }

    // A runtime shipped with the application: the executable's own folder,
    // or its "jre64" subfolder.
    if (const auto executable = executablePath(messageOwnerWindow)) {
        const auto separator = executable->rfind(L'\\');
        if (separator != std::wstring::npos) {
            const std::wstring folder = executable->substr(0, separator + 1);
            std::wstring home;
            if (isJavaRuntimeFolder(folder))
                home = folder;
            else if (isJavaRuntimeFolder(folder + L"jre64\\"))
                home = folder + L"jre64\\";
            if (!home.empty()) {
                jvmLibraryPath = resolveJvmLibrary(home, jvmType, serverVm);
                if (!jvmLibraryPath.empty()) return true;
            }
        }
    }

    // The registry; the 32-bit view only when the native one has nothing.
    std::wstring home = searchRegistry(platform::RegistryView::Native);
    if (home.empty()) home = searchRegistry(platform::RegistryView::ThirtyTwoBit);
    if (!home.empty()) {
        jvmLibraryPath = resolveJvmLibrary(home, jvmType, serverVm);
        if (!jvmLibraryPath.empty()) return true;
    }

    ibmRuntime = onlyIbmAdmitted;
    return chooseRuntimeInDialog();
}

RuntimeFilter Launcher::runtimeFilter() const {
    return {favorJdk, favorJre, searchBothKinds, allowJRockit, allowSun, allowIbm, favorJRockit, favorSun, favorIbm};
}

std::wstring Launcher::searchRegistry(platform::RegistryView view) {
    // A 32-bit runtime can only be run by the paired executable. The 32-bit
    // launcher has searched this view already: it is its native one.
    if (view == platform::RegistryView::ThirtyTwoBit && (pairedExecutable.empty() || kThirtyTwoBitLauncher))
        return {};

    runtimeCandidates.clear();
    const RuntimeFilter filter = runtimeFilter();
    for (const auto& key : runtimeRegistryKeys())
        if (isKeySearched(key, filter)) collectCandidates(key, view);
    const auto selected = selectCandidate(std::move(runtimeCandidates), {searchBothKinds, jvmType, preferredVersions});
    runtimeCandidates.clear();
    if (!selected) return {};
    if (view == platform::RegistryView::ThirtyTwoBit) usePairedExecutable = true;
    ibmRuntime = selected->family == ProviderFamily::Ibm;
    return selected->javaHome;
}

void Launcher::collectCandidates(const RuntimeRegistryKey& key, platform::RegistryView view) {
    // The key is closed once its subkeys are listed.
    const auto names = platform::RegistryKey::openForReading(key.root, std::wstring(key.path), view).subkeyNames();
    const RuntimeFilter filter = runtimeFilter();
    const RuntimeVersion maximum = upperBound(maximumVersion);
    for (const auto& name : names) {
        const auto kind = runtimeKindOf(key, name);
        if (!kind || !isKindSearched(*kind, filter)) continue;
        // A name without digits counts as version 0.0.0.0.
        RuntimeVersion version = parseRuntimeVersion(name, 0).version;
        if (key.vendorKey) version = classicFormOfVendorVersion(version);
        if (!isWithinBounds(version, minimumVersion, maximum)) continue;
        auto runtime = readCandidate(key, name, view);
        if (!runtime) continue;
        runtimeCandidates.push_back(RuntimeCandidate{version, std::move(runtime->javaHome), runtime->serverVm,
                                                     isPreferredRuntime(*kind, key.family, filter), key.family});
    }
}

std::optional<RegisteredRuntime> Launcher::readCandidate(const RuntimeRegistryKey& key, const std::wstring& name,
                                                         platform::RegistryView view) const {
    const auto subkey = platform::RegistryKey::openForReading(
        key.root, std::wstring(key.path) + name + std::wstring(key.homeSubkey), view);
    const auto value = subkey.textValue(std::wstring(key.homeValue));
    // An empty home would name the root of the current drive.
    if (!value || value->empty()) return std::nullopt;

    RegisteredRuntime runtime;
    runtime.javaHome = withTrailingSeparator(*value);
    if (key.runtimeInJreFolder) runtime.javaHome += L"jre\\";
    const JvmType testedType =
        key.favorServerTestedAsDefault && jvmType == JvmType::FavorServer ? JvmType::Default : jvmType;
    std::wstring library = resolveJvmLibrary(runtime.javaHome, testedType, runtime.serverVm);
    // A vendor's JDK 8 keeps its runtime in the home's jre folder.
    if (library.empty() && key.vendorKey) {
        runtime.javaHome += L"jre\\";
        library = resolveJvmLibrary(runtime.javaHome, testedType, runtime.serverVm);
    }
    // A key left behind by an uninstaller names a home without a library.
    if (library.empty()) return std::nullopt;
    // HKEY_CURRENT_USER\Software is the same in both views, so a 32-bit
    // runtime installed per user is listed in the native pass too, where the
    // 64-bit launcher could not load it: it belongs to the 32-bit pass alone.
    // The 32-bit launcher loads it in its native pass.
    if (key.root == platform::RegistryRoot::CurrentUser && view == platform::RegistryView::Native &&
        !kThirtyTwoBitLauncher && isI386Library(library))
        return std::nullopt;
    return runtime;
}
