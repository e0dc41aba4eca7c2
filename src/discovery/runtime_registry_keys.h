#pragma once
// The registry keys under which installed Java runtimes are recorded, in the
// order they are searched. Each key holds one subkey per runtime, named by
// its version; a row says where that runtime's home is read and what kind
// and family of runtime it is.

#include "discovery/runtime_filter.h"
#include "platform/registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the kind of a runtime registered under a key is told.
enum class KindRule {
    Jdk,
    Jre,
    JreWhenNameEndsInJre,  // zulu-17 is a JDK, zulu-17-jre a JRE
    FromNamePrefix,        // jdk-17 or jre-17; any other name is no runtime
};

struct RuntimeRegistryKey {
    platform::RegistryRoot root;
    std::wstring_view path;        // ends with "\"
    KindRule kind;
    ProviderFamily family;
    std::wstring_view homeSubkey;  // below the runtime's subkey: empty, "\MSI" or "\hotspot\MSI"
    std::wstring_view homeValue;   // the value that holds the Java home
    bool runtimeInJreFolder;       // the home is the value + "jre\"
    bool favorServerTestedAsDefault;  // a FavorServer type is tested client first
    // A vendor's key: versions named by the release (8.0.392.8 for 1.8), and a
    // JDK 8 that keeps its library under the home's "jre\" folder.
    bool vendorKey;
    // The installer writes the whole version in values beside the home
    // (installer_version.h); the subkey's name holds the feature release.
    bool versionInValues;
};

// The JavaSoft, JRockit and IBM keys of HKEY_LOCAL_MACHINE, then the keys
// that today's runtime vendors write, first in HKEY_LOCAL_MACHINE, then in
// HKEY_CURRENT_USER for per-user installs.
[[nodiscard]] const std::vector<RuntimeRegistryKey>& runtimeRegistryKeys();

// The kind of the runtime registered under this subkey name; nullopt when
// the name tells no kind.
[[nodiscard]] std::optional<RuntimeKind> runtimeKindOf(const RuntimeRegistryKey& key, const std::wstring& subkeyName);

// The key is searched when its family is, and one kind it may hold is.
[[nodiscard]] bool isKeySearched(const RuntimeRegistryKey& key, const RuntimeFilter& filter);
