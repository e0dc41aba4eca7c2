#pragma once
// Which kinds and provider families of registered runtimes the search looks
// at, and which of them it prefers, from "JVM Source" and "VM Provider".

#include <string>

enum class RuntimeKind { Jdk, Jre };
enum class ProviderFamily { Sun, JRockit, Ibm };

struct RuntimeFilter {
    bool favorJdk = true;
    bool favorJre = true;
    bool searchBothKinds = true;
    bool allowJRockit = false;
    bool allowSun = true;
    bool allowIbm = false;
    bool favorJRockit = false;
    bool favorSun = true;
    bool favorIbm = false;
};

// Runtimes of this kind are searched: both kinds are, or the kind is favoured.
[[nodiscard]] bool isKindSearched(RuntimeKind kind, const RuntimeFilter& filter);
// Runtimes of this family are searched: it is allowed or favoured.
[[nodiscard]] bool isFamilySearched(ProviderFamily family, const RuntimeFilter& filter);
// Both the kind and the family are favoured.
[[nodiscard]] bool isPreferredRuntime(RuntimeKind kind, ProviderFamily family, const RuntimeFilter& filter);

// "JVM Source", compared exactly: "favor_JRE", "favor_JDK", "only_JDK",
// "only_JRE". favorJdk and favorJre are rewritten for every value (both true
// for the empty one, both false for an unknown one); searchBothKinds only for
// a value that is not empty (false for an unknown one: no key qualifies).
void applyJvmSource(const std::wstring& value, RuntimeFilter& filter);

// "VM Provider", compared ignoring the case of ASCII letters: "jrockit",
// "ibm", "favor_sun", "favor_jrockit", "favor_ibm", "any". The six provider
// flags are left as they are for the empty value and for any other word.
void applyVmProvider(const std::wstring& value, RuntimeFilter& filter);
