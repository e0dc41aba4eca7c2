/*
 * Holds the registry keys under which runtimes are registered, and the rules that tell a runtime's
 * kind from its key and subkey name. A table of classic keys and one of vendor keys are joined
 * once into a single list. For an entry of that list, isKeySearched tells from the filter whether
 * the key is worth looking at, and runtimeKindOf then settles the kind of a single subkey, which
 * some keys leave open.
 */
#include "discovery/runtime_registry_keys.h"

#include "config/settings_switches.h"

#include <array>

namespace {

using platform::RegistryRoot;

// Fills in what the classic keys share: the machine-wide root, no level below the runtime's
// subkey, and the home in the value "JavaHome". The arguments are positional, so they must follow
// the field order of RuntimeRegistryKey.
constexpr RuntimeRegistryKey javaSoftStyle(std::wstring_view path, KindRule kind, ProviderFamily family,
                                           bool runtimeInJreFolder = false, bool favorServerTestedAsDefault = false) {
    return {RegistryRoot::LocalMachine, path, kind, family, {}, L"JavaHome", runtimeInJreFolder,
            favorServerTestedAsDefault, false, false};
}

// The two "Java Development Kit" keys set runtimeInJreFolder, because JDKs before Java 9 carry
// their runtime in a "jre" folder inside the home; later JDKs have none.
constexpr std::array kClassicKeys{
    javaSoftStyle(L"Software\\JavaSoft\\JDK\\", KindRule::Jdk, ProviderFamily::Sun),
    javaSoftStyle(L"Software\\JavaSoft\\JRE\\", KindRule::Jre, ProviderFamily::Sun),
    javaSoftStyle(L"Software\\JavaSoft\\Java Development Kit\\", KindRule::Jdk, ProviderFamily::Sun, true),
    // These runtimes list a client VM that is to be used before the server VM.
    javaSoftStyle(L"Software\\JavaSoft\\Java Runtime Environment\\", KindRule::Jre, ProviderFamily::Sun, false, true),
    javaSoftStyle(L"Software\\JRockit\\Java Runtime Environment\\", KindRule::Jre, ProviderFamily::JRockit),
    javaSoftStyle(L"Software\\JRockit\\Java Development Kit\\", KindRule::Jdk, ProviderFamily::JRockit, true),
    javaSoftStyle(L"Software\\IBM\\Java2 Runtime Environment\\", KindRule::Jre, ProviderFamily::Ibm),
};

// Since Java 9 most runtimes register under their vendor's own key only,
// each in the layout its installer writes.
struct VendorKey {
    std::wstring_view path;
    KindRule kind;
    ProviderFamily family;
    // Begins with "\" where there is a further level below the runtime's subkey; empty where the
    // home value lies in the subkey itself.
    std::wstring_view homeSubkey;
    std::wstring_view homeValue;
    bool versionInValues = false;
};

// A path may stand here more than once: AdoptOpenJDK\JDK has three rows, since the level below the
// subkey tells the family. The count is part of the type and has to grow with the rows; a count
// too large would add entries with empty paths.
constexpr std::array<VendorKey, 15> kVendorKeys{{
    {L"Software\\Eclipse Adoptium\\JDK\\", KindRule::Jdk, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\Eclipse Adoptium\\JRE\\", KindRule::Jre, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    // The first Temurin installers, July to September 2021.
    {L"Software\\Eclipse Foundation\\JDK\\", KindRule::Jdk, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\Eclipse Foundation\\JRE\\", KindRule::Jre, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\AdoptOpenJDK\\JDK\\", KindRule::Jdk, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\AdoptOpenJDK\\JDK\\", KindRule::Jdk, ProviderFamily::Ibm, L"\\openj9\\MSI", L"Path"},
    // AdoptOpenJDK installers before March 2019, without the VM's level.
    {L"Software\\AdoptOpenJDK\\JDK\\", KindRule::Jdk, ProviderFamily::Sun, L"\\MSI", L"Path"},
    {L"Software\\AdoptOpenJDK\\JRE\\", KindRule::Jre, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\AdoptOpenJDK\\JRE\\", KindRule::Jre, ProviderFamily::Ibm, L"\\openj9\\MSI", L"Path"},
    {L"Software\\Microsoft\\JDK\\", KindRule::Jdk, ProviderFamily::Sun, L"\\hotspot\\MSI", L"Path"},
    {L"Software\\Semeru\\JDK\\", KindRule::Jdk, ProviderFamily::Ibm, L"\\openj9\\MSI", L"Path"},
    {L"Software\\Semeru\\JRE\\", KindRule::Jre, ProviderFamily::Ibm, L"\\openj9\\MSI", L"Path"},
    {L"Software\\Azul Systems\\Zulu\\", KindRule::JreWhenNameEndsInJre, ProviderFamily::Sun, {}, L"InstallationPath",
     true},
    // Azul's 32-bit installer.
    {L"Software\\Azul Systems\\Zulu 32-bit\\", KindRule::JreWhenNameEndsInJre, ProviderFamily::Sun, {},
     L"InstallationPath", true},
    {L"Software\\BellSoft\\Liberica\\", KindRule::FromNamePrefix, ProviderFamily::Sun, {}, L"InstallationPath", true},
}};

std::vector<RuntimeRegistryKey> allKeys() {
    std::vector<RuntimeRegistryKey> keys(kClassicKeys.begin(), kClassicKeys.end());
    // The whole vendor table is added for the machine and then again for the current user, behind
    // the classic keys: 7 + 2 * 15 = 37 entries.
    for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
        for (const auto& vendor : kVendorKeys)
            keys.push_back({root, vendor.path, vendor.kind, vendor.family, vendor.homeSubkey, vendor.homeValue,
                            false, false, true, vendor.versionInValues});
    return keys;
}

// Registry names are compared without regard to case.
bool startsWith(std::wstring_view name, std::wstring_view part) {
    return name.size() >= part.size() && equalsIgnoringCase(name.substr(0, part.size()), part);
}
bool endsWith(std::wstring_view name, std::wstring_view part) {
    // The size test has to come first: with a name shorter than the part, the subtraction would
    // wrap and substr would throw.
    return name.size() >= part.size() && equalsIgnoringCase(name.substr(name.size() - part.size()), part);
}

} // namespace

const std::vector<RuntimeRegistryKey>& runtimeRegistryKeys() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<RuntimeRegistryKey> keys = allKeys();
    return keys;
}

std::optional<RuntimeKind> runtimeKindOf(const RuntimeRegistryKey& key, const std::wstring& subkeyName) {
    switch (key.kind) {
    case KindRule::Jdk: return RuntimeKind::Jdk;
    case KindRule::Jre: return RuntimeKind::Jre;
    case KindRule::JreWhenNameEndsInJre:
        // "zulu-17-jre" gives Jre; a name without that ending, such as "zulu-17", counts as a JDK.
        return endsWith(subkeyName, L"-jre") ? RuntimeKind::Jre : RuntimeKind::Jdk;
    case KindRule::FromNamePrefix:
        if (startsWith(subkeyName, L"jdk")) return RuntimeKind::Jdk;
        if (startsWith(subkeyName, L"jre")) return RuntimeKind::Jre;
        // A name with neither prefix has no kind; "JDK-17" still has one, as case does not count.
        return std::nullopt;
    }
    return std::nullopt;
}

bool isKeySearched(const RuntimeRegistryKey& key, const RuntimeFilter& filter) {
    if (!isFamilySearched(key.family, filter)) return false;
    switch (key.kind) {
    case KindRule::Jdk: return isKindSearched(RuntimeKind::Jdk, filter);
    case KindRule::Jre: return isKindSearched(RuntimeKind::Jre, filter);
    case KindRule::JreWhenNameEndsInJre:
    case KindRule::FromNamePrefix:
        // Such a key can hold both kinds, so it is searched as soon as one of them is; the kind of
        // each subkey still has to be checked through runtimeKindOf.
        return isKindSearched(RuntimeKind::Jdk, filter) || isKindSearched(RuntimeKind::Jre, filter);
    }
    return false;
}
