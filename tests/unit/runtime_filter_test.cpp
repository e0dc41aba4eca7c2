// Which registry keys the settings "JVM Source" and "VM Provider" search
// and prefer, read by the settings reader from a real file; how the kind of
// a runtime is told from its name; the table's classic rows.
#include "core/launcher.h"
#include "discovery/runtime_registry_keys.h"
#include "platform/text.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes the two settings into a small file, has a Launcher read it, and walks
// runtimeRegistryKeys() with the resulting filter, turning each searched row into one line of
// text. The expected lists hold such lines in table order, so moving a row fails a case as surely
// as losing one. describe ends a line with the home subkey because two rows can share root and
// path, as those ending in hotspot\MSI and MSI do. The other tests read the same table without a
// filter: one asks runtimeKindOf about subkey names, the other checks which rows have certain
// fields set.
std::wstring describe(const RuntimeRegistryKey& key) {
    std::wstring text = key.root == platform::RegistryRoot::LocalMachine ? L"HKLM\\" : L"HKCU\\";
    text += key.path;
    // Dropping the first character needs the test for empty before it: substr(1) throws
    // std::out_of_range on an empty string.
    text += key.homeSubkey.empty() ? L"" : L" " + std::wstring(key.homeSubkey.substr(1));
    return text;
}

// Both settings are written to the file as they stand, so an empty string gives a line such as
// "JVM Source=" with nothing after it, not a missing line.
struct SearchedKeysCase {
    const char* name;
    const wchar_t* jvmSource;
    const wchar_t* vmProvider;
    // The keys searched, in order, with the preferred ones marked "*".
    std::vector<std::wstring> searched;
};

// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would show the case as raw bytes.
void PrintTo(const SearchedKeysCase& c, std::ostream* out) { *out << c.name; }

class SearchedKeys : public testing::TestWithParam<SearchedKeysCase> {};

TEST_P(SearchedKeys, FollowTheKindAndProviderFlags) {
    const portable::TemporaryFolder folder{L"searched-keys"};
    portable::writeBytes(folder / L"app.ini",
                         platform::toThreadAnsi(std::wstring(L"[Java Runtime Environment]\r\nMain Class=Main\r\n") +
                                                L"JVM Source=" + GetParam().jvmSource + L"\r\n" +
                                                L"VM Provider=" + GetParam().vmProvider + L"\r\n"));
    Launcher launcher;
    ASSERT_TRUE(launcher.readSettingsFrom(folder / L"app.exe", folder / L"app.ini"));
    const RuntimeFilter filter = launcher.runtimeFilter();
    std::vector<std::wstring> searched;
    for (const auto& key : runtimeRegistryKeys()) {
        if (!isKeySearched(key, filter)) continue;
        // Keys whose names tell the kind are marked by what a JDK would be.
        const auto kind = key.kind == KindRule::Jre ? RuntimeKind::Jre : RuntimeKind::Jdk;
        searched.push_back((isPreferredRuntime(kind, key.family, filter) ? L"*" : L"") + describe(key));
    }
    EXPECT_EQ(searched, GetParam().searched);
}

// The vendor keys, as they follow the classic ones in HKLM and then in HKCU.
std::vector<std::wstring> vendorKeys(const std::wstring& root, const std::vector<std::wstring>& keys) {
    std::vector<std::wstring> result;
    for (const auto& key : keys) {
        // The mark has to move in front of the root: with "HKLM\", "*Software\X\" becomes
        // "*HKLM\Software\X\". front() needs every entry to be non-empty.
        const bool preferred = key.front() == L'*';
        result.push_back((preferred ? L"*" : L"") + root + key.substr(preferred ? 1 : 0));
    }
    return result;
}

std::vector<std::wstring> concat(std::vector<std::vector<std::wstring>> parts) {
    std::vector<std::wstring> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Eleven rows, expected once under each root; with the four JavaSoft rows the "defaults" case
// lists 4 + 2 * 11 = 26 keys. No openj9 subkey is among them.
const std::vector<std::wstring> kSunVendorKeys{
    L"*Software\\Eclipse Adoptium\\JDK\\ hotspot\\MSI",   L"*Software\\Eclipse Adoptium\\JRE\\ hotspot\\MSI",
    L"*Software\\Eclipse Foundation\\JDK\\ hotspot\\MSI", L"*Software\\Eclipse Foundation\\JRE\\ hotspot\\MSI",
    L"*Software\\AdoptOpenJDK\\JDK\\ hotspot\\MSI",       L"*Software\\AdoptOpenJDK\\JDK\\ MSI",
    L"*Software\\AdoptOpenJDK\\JRE\\ hotspot\\MSI",       L"*Software\\Microsoft\\JDK\\ hotspot\\MSI",
    L"*Software\\Azul Systems\\Zulu\\",                 L"*Software\\Azul Systems\\Zulu 32-bit\\",
    L"*Software\\BellSoft\\Liberica\\"};

// The rows that tell the kind by subkey name appear here and in the list above alike, because one
// such key can hold both JDKs and JREs.
const std::vector<std::wstring> kJdkVendorKeysAny{
    L"Software\\Eclipse Adoptium\\JDK\\ hotspot\\MSI", L"Software\\Eclipse Foundation\\JDK\\ hotspot\\MSI",
    L"Software\\AdoptOpenJDK\\JDK\\ hotspot\\MSI",     L"Software\\AdoptOpenJDK\\JDK\\ openj9\\MSI",
    L"Software\\AdoptOpenJDK\\JDK\\ MSI",                L"Software\\Microsoft\\JDK\\ hotspot\\MSI",
    L"Software\\Semeru\\JDK\\ openj9\\MSI",            L"Software\\Azul Systems\\Zulu\\",
    L"Software\\Azul Systems\\Zulu 32-bit\\",            L"Software\\BellSoft\\Liberica\\"};

// Under "ibm" only openj9 rows and the key below Software\IBM remain. "jrockit" with "favor_JDK"
// searches both kinds but stars the JDK row alone. "Favor_JRE" differs from "favor_JRE" in case
// only and is expected to search nothing.
INSTANTIATE_TEST_SUITE_P(
    Settings, SearchedKeys,
    testing::Values(
        // Only the Sun family, every candidate preferred.
        SearchedKeysCase{"defaults", L"", L"",
                         concat({{L"*HKLM\\Software\\JavaSoft\\JDK\\", L"*HKLM\\Software\\JavaSoft\\JRE\\",
                                  L"*HKLM\\Software\\JavaSoft\\Java Development Kit\\",
                                  L"*HKLM\\Software\\JavaSoft\\Java Runtime Environment\\"},
                                 vendorKeys(L"HKLM\\", kSunVendorKeys),
                                 vendorKeys(L"HKCU\\", kSunVendorKeys)})},
        // Both kinds' keys, no candidate of any provider preferred.
        SearchedKeysCase{"only_JDK any", L"only_JDK", L"any",
                         concat({{L"HKLM\\Software\\JavaSoft\\JDK\\",
                                  L"HKLM\\Software\\JavaSoft\\Java Development Kit\\",
                                  L"HKLM\\Software\\JRockit\\Java Development Kit\\"},
                                 vendorKeys(L"HKLM\\", kJdkVendorKeysAny),
                                 vendorKeys(L"HKCU\\", kJdkVendorKeysAny)})},
        SearchedKeysCase{"ibm only_JRE", L"only_JRE", L"ibm",
                         {L"*HKLM\\Software\\IBM\\Java2 Runtime Environment\\",
                          L"*HKLM\\Software\\AdoptOpenJDK\\JRE\\ openj9\\MSI", L"*HKLM\\Software\\Semeru\\JRE\\ openj9\\MSI",
                          L"*HKCU\\Software\\AdoptOpenJDK\\JRE\\ openj9\\MSI",
                          L"*HKCU\\Software\\Semeru\\JRE\\ openj9\\MSI"}},
        SearchedKeysCase{"jrockit", L"favor_JDK", L"jrockit",
                         {L"HKLM\\Software\\JRockit\\Java Runtime Environment\\",
                          L"*HKLM\\Software\\JRockit\\Java Development Kit\\"}},
        SearchedKeysCase{"unknown source", L"Favor_JRE", L"any", {}}),
    [](const testing::TestParamInfo<SearchedKeysCase>& info) {
        // gtest accepts only letters, digits and underscores here, so "only_JDK any" becomes
        // "only_JDK_any". Two names that differ in punctuation alone would end up equal, which
        // gtest rejects.
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

struct NameKindCase {
    const wchar_t* keyPath;
    const wchar_t* subkeyName;
    std::optional<RuntimeKind> kind;
};

void PrintTo(const NameKindCase& c, std::ostream* out) {
    *out << testing::PrintToString(std::wstring(c.keyPath) + c.subkeyName);
}

class KindFromName : public testing::TestWithParam<NameKindCase> {};

TEST_P(KindFromName, IsToldByTheVendorsNamingRule) {
    for (const auto& key : runtimeRegistryKeys()) {
        // The table can hold the same path under both roots; the first row met is tested and the
        // loop ends there.
        if (key.path != GetParam().keyPath) continue;
        EXPECT_EQ(runtimeKindOf(key, GetParam().subkeyName), GetParam().kind);
        return;
    }
    // Reached when no row has the path, so that a mistyped path fails instead of passing without a
    // check.
    ADD_FAILURE() << "no such key";
}

INSTANTIATE_TEST_SUITE_P(
    Names, KindFromName,
    testing::Values(NameKindCase{L"Software\\Azul Systems\\Zulu\\", L"zulu-17", RuntimeKind::Jdk},
                    NameKindCase{L"Software\\Azul Systems\\Zulu\\", L"zulu-17-jre", RuntimeKind::Jre},
                    NameKindCase{L"Software\\Azul Systems\\Zulu\\", L"zulu-8-JRE", RuntimeKind::Jre},
                    NameKindCase{L"Software\\Azul Systems\\Zulu\\", L"zulu-jre-8", RuntimeKind::Jdk},
                    NameKindCase{L"Software\\BellSoft\\Liberica\\", L"jdk-21", RuntimeKind::Jdk},
                    NameKindCase{L"Software\\BellSoft\\Liberica\\", L"jre-21", RuntimeKind::Jre},
                    NameKindCase{L"Software\\BellSoft\\Liberica\\", L"JRE-11", RuntimeKind::Jre},
                    NameKindCase{L"Software\\BellSoft\\Liberica\\", L"nik-22", std::nullopt},
                    NameKindCase{L"Software\\JavaSoft\\JRE\\", L"jdk-17", RuntimeKind::Jre},
                    NameKindCase{L"Software\\Semeru\\JDK\\", L"17.0.8.1-jre", RuntimeKind::Jdk}));

TEST(RuntimeRegistryKeyTable, ClassicKeysReadJavaHomeAndOnlyTwoAppendJre) {
    std::vector<std::wstring> withJre;
    std::vector<std::wstring> clientFirst;
    for (const auto& key : runtimeRegistryKeys()) {
        if (key.runtimeInJreFolder) withJre.emplace_back(key.path);
        if (key.favorServerTestedAsDefault) clientFirst.emplace_back(key.path);
        const bool classic = key.homeValue == L"JavaHome";
        // Comparing two booleans checks both directions: a classic row must read JavaHome, and no
        // other row may. The path prefixes are needed because vendor rows without a home subkey
        // exist as well.
        EXPECT_EQ(classic, key.homeSubkey.empty() && key.root == platform::RegistryRoot::LocalMachine &&
                               (key.path.starts_with(L"Software\\JavaSoft\\") ||
                                key.path.starts_with(L"Software\\JRockit\\") || key.path.starts_with(L"Software\\IBM\\")))
            << testing::PrintToString(std::wstring(key.path));
    }
    EXPECT_EQ(withJre, (std::vector<std::wstring>{L"Software\\JavaSoft\\Java Development Kit\\",
                                                  L"Software\\JRockit\\Java Development Kit\\"}));
    EXPECT_EQ(clientFirst, (std::vector<std::wstring>{L"Software\\JavaSoft\\Java Runtime Environment\\"}));
}

} // namespace
