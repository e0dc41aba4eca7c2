#pragma once
// Which kinds and provider families of registered runtimes the search looks
// at, and which of them it prefers: the flags that the settings reader sets
// from "JVM Source" and "VM Provider".

enum class RuntimeKind { Jdk, Jre };
enum class ProviderFamily { Sun, JRockit, Ibm };

// The flags in the order the Launcher holds them.
struct RuntimeFilter {
    bool favorJdk = false;
    bool favorJre = false;
    bool searchBothKinds = false;
    bool allowJRockit = false;
    bool allowSun = false;
    bool allowIbm = false;
    bool favorJRockit = false;
    bool favorSun = false;
    bool favorIbm = false;
};

// Runtimes of this kind are searched: both kinds are, or the kind is favoured.
[[nodiscard]] bool isKindSearched(RuntimeKind kind, const RuntimeFilter& filter);
// Runtimes of this family are searched: it is allowed or favoured.
[[nodiscard]] bool isFamilySearched(ProviderFamily family, const RuntimeFilter& filter);
// Both the kind and the family are favoured.
[[nodiscard]] bool isPreferredRuntime(RuntimeKind kind, ProviderFamily family, const RuntimeFilter& filter);
