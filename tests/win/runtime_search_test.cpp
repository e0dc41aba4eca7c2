// The registry search against keys written into the prefix's registry, both
// views and both roots: ranking, bounds, kinds and providers, the 32-bit
// view, the vendor keys and their stale entries; and the search order of
// the settings folder and the registry. The settings are read from a real
// settings file by the settings reader, as at a start.
#include "core/launcher.h"
#include "discovery/jvm_library.h"
#include "fixtures/discovery_fixtures.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using fixtures::JvmFile;
using fixtures::kTestNameSuffix;
using platform::RegistryView;
using testsupport::TempFolder;

// Without a view flag a key goes to the view of the running process. The other two values choose a
// view regardless of how the test was built.
constexpr REGSAM kNative = 0;
constexpr REGSAM kWow32 = KEY_WOW64_32KEY;
constexpr REGSAM kWow64 = KEY_WOW64_64KEY;

fixtures::SettingsEntry runtimeSetting(const std::wstring& key, const std::wstring& value) {
    return {L"Java Runtime Environment", key, value};
}
fixtures::SettingsEntry pairProduct(const std::wstring& path) { return {L"Application", L"Pair Product", path}; }

// A test makes homes on disk with runtime(), registers them with one of the key helpers, and has
// read() build a launcher from a settings file. search() then returns the chosen home with a
// trailing backslash, or an empty text. The key helpers assert inside void functions, so a failed
// write ends the helper but not the test that called it.
class RegistrySearch : public testing::Test {
protected:
    // Starts every test with a launcher on empty settings, so search() can be called at once and
    // shows the defaults.
    void SetUp() override { ASSERT_TRUE(read({})); }

    // Writes the settings file and reads it into a new launcher, as the
    // launcher's start does.
    bool read(const std::vector<fixtures::SettingsEntry>& entries) {
        app.writeSettings(entries);
        // A fresh launcher for each reading, so that a library path or a paired-executable flag
        // from an earlier search cannot pass for the result of the next one.
        launcher = std::make_unique<Launcher>();
        return launcher->readSettingsFrom(app.executable, app.settingsFile);
    }
    // A runtime home on disk, without the trailing backslash.
    std::wstring runtime(const std::wstring& name, std::vector<std::wstring> vmKinds = {L"server"},
                         JvmFile file = JvmFile::AnyBytes) {
        // Each kind gives a bin\<kind>\jvm.dll, and an empty list makes a home without a library.
        // The flag adds the marker file, and the last argument says what the library file looks
        // like.
        fixtures::makeRuntimeHome(folder / name, {std::move(vmKinds), true, file});
        return folder / name;
    }
    // keyPath ends with "\"; the version name gets the test suffix.
    void registerHome(HKEY root, const std::wstring& keyPath, const std::wstring& version, const std::wstring& valueKey,
                      const std::wstring& valueName, const std::wstring& home, REGSAM view = kNative) {
        const std::wstring runtimeKey = keyPath + version + kTestNameSuffix;
        // The older keys hold the home in the version key itself. The MSI ones hold it in a subkey
        // such as \hotspot\MSI, which is then passed as valueKey.
        if (valueKey.empty()) {
            ASSERT_TRUE(keys.add(root, runtimeKey, view, {{valueName, home}})) << testsupport::utf8(runtimeKey);
        } else {
            ASSERT_TRUE(keys.add(root, runtimeKey, view));
            ASSERT_TRUE(keys.add(root, runtimeKey + valueKey, view, {{valueName, home}}));
        }
    }
    // Writes the classic layout, a JavaHome value directly in the version key. The key is a
    // parameter because other families, such as JRockit and IBM, use the same layout.
    void javaSoft(const std::wstring& key, const std::wstring& version, const std::wstring& home,
                  REGSAM view = kNative) {
        registerHome(HKEY_LOCAL_MACHINE, L"Software\\" + key + L"\\", version, L"", L"JavaHome", home, view);
    }
    // The vm part, hotspot or openj9, is a level of the key path below the version, with the home
    // in the Path value of its MSI subkey.
    void vendorMsi(HKEY root, const std::wstring& key, const std::wstring& version, const std::wstring& vm,
                   const std::wstring& home) {
        registerHome(root, L"Software\\" + key + L"\\", version, L"\\" + vm + L"\\MSI", L"Path", home);
    }
    // Here the key's name carries both the kind and the version, as in jdk-19, and the home is in
    // InstallationPath.
    void vendorInstallation(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& home) {
        registerHome(root, L"Software\\" + key + L"\\", name, L"", L"InstallationPath", home);
    }
    // Runs one pass over one view with the current launcher, leaving out the settings folder and
    // the order of the passes, which belong to findJavaRuntime().
    std::wstring search(RegistryView view = RegistryView::Native) { return launcher->searchRegistry(view); }
    std::wstring searchWith(const std::vector<fixtures::SettingsEntry>& entries) {
        // The text in parentheses can equal no home and is not empty, so unread settings are not
        // mistaken for a search that found nothing.
        return read(entries) ? search() : L"(settings not read)";
    }

    TempFolder folder{L"search"};
    fixtures::TestApplication app{L"search-app"};
    fixtures::RegistryKeys keys;
    std::unique_ptr<Launcher> launcher;
};

TEST_F(RegistrySearch, NothingRegisteredFindsNothing) {
    // Holds only where the searched keys have no runtime registered by anything else.
    EXPECT_EQ(search(), L"");
    EXPECT_TRUE(launcher->runtimeCandidates.empty());
}

TEST_F(RegistrySearch, HighestVersionWinsAndPreferredVersionsPickAmongThem) {
    const auto jdk11 = runtime(L"jdk-11.0.2");
    const auto family8 = runtime(L"jre8-family");
    const auto jre8u181 = runtime(L"jre1.8.0_181");
    javaSoft(L"JavaSoft\\Java Runtime Environment", L"1.8", family8);
    javaSoft(L"JavaSoft\\Java Runtime Environment", L"1.8.0_181", jre8u181);
    javaSoft(L"JavaSoft\\JDK", L"11.0.2", jdk11);

    EXPECT_EQ(search(), jdk11 + L"\\");
    EXPECT_TRUE(launcher->runtimeCandidates.empty()) << "working data is dropped after the search";
    // The preference matches two runtimes, and the better ranked of them is taken.
    EXPECT_EQ(searchWith({runtimeSetting(L"Preferred versions", L"1.8")}), jre8u181 + L"\\");
    // The entries are tried from left to right: 1.7 matches nothing, then the empty entry takes
    // the top runtime, so 1.8 is never reached.
    EXPECT_EQ(searchWith({runtimeSetting(L"Preferred versions", L"1.7;;1.8")}), jdk11 + L"\\")
        << "an empty entry matches the first ranked runtime";
}

TEST_F(RegistrySearch, FavorJreRanksAJre8AboveAJdk11) {
    const auto jdk11 = runtime(L"jdk11");
    const auto jre8 = runtime(L"jre8");
    javaSoft(L"JavaSoft\\JDK", L"11", jdk11);
    javaSoft(L"JavaSoft\\JRE", L"1.8", jre8);
    // The favoured kind is compared before the version, so a JRE 1.8 beats a JDK 11. The next
    // check shows the version deciding once nothing is favoured.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"favor_JRE")}), jre8 + L"\\");
    EXPECT_EQ(searchWith({}), jdk11 + L"\\");
    // The word is compared with its case. An unknown word leaves the search without keys instead
    // of falling back to the default.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"Favor_JRE")}), L"") << "a misspelt word searches no key";
}

TEST_F(RegistrySearch, OnlyJdkWithAnyProviderSearchesTheJdkKeysOfEveryFamily) {
    const auto jrockit = runtime(L"jrockit-jdk\\jre", {L"jrockit"});
    const auto sunJdk = runtime(L"sun-jdk", {L"client"});
    const auto sunJre = runtime(L"sun-jre");
    // The registered home is the JDK's folder, while the library lies in its jre folder. The
    // search adds that folder and returns the longer path.
    javaSoft(L"JRockit\\Java Development Kit", L"1.6.0_45", folder / L"jrockit-jdk");
    // Lower than the JRockit 1.6.0_45, so it loses when all providers are admitted and wins when
    // only the Sun family is.
    javaSoft(L"JavaSoft\\JDK", L"1.5", sunJdk);
    // The highest version of the three. It wins by default and drops out as soon as only JDKs are
    // searched.
    javaSoft(L"JavaSoft\\JRE", L"17", sunJre);
    EXPECT_EQ(search(), sunJre + L"\\") << "defaults: Sun keys only, both kinds";
    // The old JDK key keeps its runtime in jre\.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"only_JDK"), runtimeSetting(L"VM Provider", L"any")}),
              jrockit + L"\\");
    // The Sun family alone: the newer JRE is not searched.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"only_JDK")}), sunJdk + L"\\");
}

TEST_F(RegistrySearch, FavorServerRanksAServer8AboveAClientOnly11) {
    const auto client11 = runtime(L"client11", {L"client"});
    const auto server8 = runtime(L"server8", {L"server"});
    javaSoft(L"JavaSoft\\JDK", L"11", client11);
    javaSoft(L"JavaSoft\\JDK", L"1.8", server8);
    // By default the kind of VM has no weight, so the higher version wins although it has only a
    // client VM.
    EXPECT_EQ(search(), client11 + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Type", L"favor_server")}), server8 + L"\\");
    // Both still preferred: the server rule decides.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Type", L"favor_server"), runtimeSetting(L"JVM Source", L"favor_JDK")}),
              server8 + L"\\");
}

TEST_F(RegistrySearch, OldJreKeyCountsItsClientVmFirstForFavorServer) {
    // Has both libraries, so what it counts as depends on the key it is registered under and not
    // on its files alone.
    const auto both11 = runtime(L"jre11-both", {L"client", L"server"});
    // Under this key the client library is looked for first, so the runtime ranks as a client VM
    // and falls behind the server VM of version 1.8.
    javaSoft(L"JavaSoft\\Java Runtime Environment", L"11", both11);
    const auto server8 = runtime(L"jdk8-server", {L"server"});
    javaSoft(L"JavaSoft\\JDK", L"1.8", server8);
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Type", L"favor_server")}), server8 + L"\\")
        << "the old key's runtime counts as a client VM";

    // Selected on its own, its server library is the one that is loaded.
    ASSERT_TRUE(read({runtimeSetting(L"JVM Type", L"favor_server"), runtimeSetting(L"Minimum Version", L"9")}));
    // The minimum of 9 removes the JDK 8, which leaves the old key's runtime as the only
    // candidate. Ranking and choosing the library are separate steps: it was ranked by its client
    // VM but is loaded with its server VM.
    ASSERT_TRUE(launcher->findJavaRuntime());
    EXPECT_EQ(launcher->jvmLibraryPath.value, both11 + L"\\bin\\server\\jvm.dll");
}

TEST_F(RegistrySearch, BoundsAreInclusive) {
    // Each home is named after its version, so the returned path tells which version was chosen.
    for (const wchar_t* version : {L"1.7.0_80", L"1.8", L"1.8.0_181", L"11.0.2", L"17"})
        javaSoft(L"JavaSoft\\JRE", version, runtime(std::wstring(L"jre-") + version));
    // Appends the trailing backslash that the search puts on its result.
    const auto home = [&](const wchar_t* version) { return folder / (std::wstring(L"jre-") + version + L"\\"); };
    // Writes all three settings in every call, so a case without a preference is read with an
    // empty value rather than without the entry.
    const auto bounds = [&](const wchar_t* minimum, const wchar_t* maximum, const wchar_t* preferred = L"") {
        return searchWith({runtimeSetting(L"Minimum Version", minimum), runtimeSetting(L"Maximum Version", maximum),
                           runtimeSetting(L"Preferred versions", preferred)});
    };
    EXPECT_EQ(bounds(L"1.8", L"1.8"), home(L"1.8.0_181")) << "a maximum of 1.8 admits 1.8.0_181";
    // The bounds are applied before the preferences. 11 and 1.7 are both installed but already
    // excluded, so the highest version within the bounds is taken.
    EXPECT_EQ(bounds(L"1.8", L"1.8", L"11;1.7"), home(L"1.8.0_181")) << "no preferred version outside the bounds";
    // This bound and the next two name an installed version in full as both minimum and maximum,
    // so each leaves exactly that version if both ends are inclusive.
    EXPECT_EQ(bounds(L"11.0.2", L"11.0.2"), home(L"11.0.2"));
    EXPECT_EQ(bounds(L"1.8.0_181", L"1.8.0_181"), home(L"1.8.0_181"));
    EXPECT_EQ(bounds(L"1.7.0_80", L"1.7.0_80"), home(L"1.7.0_80"));
    // A maximum given by two numbers covers the updates below it, so 1.7 admits 1.7.0_80.
    EXPECT_EQ(bounds(L"any", L"1.7"), home(L"1.7.0_80"));
    // The highest registered version is 17, and a bound that nothing meets gives an empty result
    // rather than the nearest version.
    EXPECT_EQ(bounds(L"18", L"any"), L"");
}

TEST_F(RegistrySearch, AbsentOrDigitLessMaximumIsNoUpperBound) {
    const auto jre17 = runtime(L"jre17");
    javaSoft(L"JavaSoft\\JRE", L"17", jre17);
    javaSoft(L"JavaSoft\\JRE", L"1.6", runtime(L"jre6"));
    EXPECT_EQ(search(), jre17 + L"\\") << "absent";
    ASSERT_TRUE(read({runtimeSetting(L"Maximum Version", L"ANY")}));
    // A count of 0 means that no number was read from the setting, and the search treats this like
    // a maximum that was never given. Compared as version 0 instead, it would exclude both
    // runtimes.
    ASSERT_EQ(launcher->maximumVersion.value.count, 0) << "no digits: nothing parsed";
    EXPECT_EQ(search(), jre17 + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Maximum Version", L"1.6")}), folder / L"jre6\\")
        << "a maximum that was written is kept as written";
}

TEST_F(RegistrySearch, NameWithoutDigitsIsVersionZero) {
    const auto jre = runtime(L"jre-current");
    javaSoft(L"JavaSoft\\JRE", L"current", jre);
    // Without a minimum even version 0 is accepted, so the entry is not dropped for its name. A
    // minimum of 1.1 is enough to exclude it.
    EXPECT_EQ(search(), jre + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Minimum Version", L"1.1")}), L"");
}

TEST_F(RegistrySearch, HomesWithoutALibraryOrValueAreSkipped) {
    // Has the lowest version of all the entries here, so any of the others would win if it were
    // not skipped.
    const auto good = runtime(L"good");
    javaSoft(L"JavaSoft\\JRE", L"1.8", good);
    // The home exists and has its marker but no library under bin.
    javaSoft(L"JavaSoft\\JRE", L"17", runtime(L"no-library", {}));
    javaSoft(L"JavaSoft\\JRE", L"16", folder / L"not-there");
    // The value is present but holds an empty path, which must not be taken as a home.
    javaSoft(L"JavaSoft\\JRE", L"15", L"");
    // The home is complete, but its value is called Home. The search reads JavaHome and so finds
    // no path here.
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\JavaSoft\\JRE\\14") + kTestNameSuffix, kNative,
                         {{L"Home", runtime(L"other-value")}}));
    EXPECT_EQ(search(), good + L"\\");
}

TEST_F(RegistrySearch, JavaHomeOfAnyShapeIsUsedWithOneTrailingSeparator) {
    const auto slashed = runtime(L"slashed");
    // Registered with a backslash already at the end, which must not be doubled in the result.
    javaSoft(L"JavaSoft\\JDK", L"17", slashed + L"\\");
    EXPECT_EQ(search(), slashed + L"\\");

    const auto unterminated = runtime(L"unterminated");
    const std::wstring key = std::wstring(L"Software\\JavaSoft\\JDK\\18") + kTestNameSuffix;
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, key, kNative));
    // The size leaves out the terminator and the type is not REG_SZ, yet the path has to arrive
    // whole. Version 18 ranks above the 17 registered before, so this home is the one returned.
    ASSERT_TRUE(keys.setValue(HKEY_LOCAL_MACHINE, key, kNative, L"JavaHome", REG_EXPAND_SZ, unterminated.c_str(),
                              static_cast<DWORD>(unterminated.size() * sizeof(wchar_t))));
    EXPECT_EQ(search(), unterminated + L"\\");
}

TEST_F(RegistrySearch, ThirtyTwoBitRuntimesNeedThePairedExecutable) {
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher's own search: ThirtyTwoBitLauncherSearch";
    // The library is given as a 32-bit one, which a 64-bit process cannot load.
    const auto x86 = runtime(L"jre-x86", {L"client"}, JvmFile::I386);
    javaSoft(L"JavaSoft\\Java Runtime Environment", L"1.8.0_202", x86, kWow32);
    // The key was written to the 32-bit view only, so the native pass does not see it.
    EXPECT_EQ(search(RegistryView::Native), L"");
    EXPECT_EQ(search(RegistryView::ThirtyTwoBit), L"") << "no paired executable";
    EXPECT_FALSE(launcher->usePairedExecutable.value);

    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    // The same key now counts, because there is a paired executable that can run this runtime. The
    // search sets the flag along with returning the home.
    EXPECT_EQ(search(RegistryView::ThirtyTwoBit), x86 + L"\\");
    EXPECT_TRUE(launcher->usePairedExecutable.value);

    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    // Repeats the case from the start with a new launcher. The native pass finds nothing, so the
    // whole search goes on to the 32-bit view and sets the flag on the way.
    ASSERT_TRUE(launcher->findJavaRuntime());
    EXPECT_EQ(launcher->jvmLibraryPath.value, x86 + L"\\bin\\client\\jvm.dll");
    EXPECT_TRUE(launcher->usePairedExecutable.value);
}

TEST_F(RegistrySearch, NativeViewComesFirstEvenWithALowerVersion) {
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher's own search: ThirtyTwoBitLauncherSearch";
    const auto x86 = runtime(L"jre-x86", {L"client"}, JvmFile::I386);
    const auto x64 = runtime(L"jre-x64", {L"server"}, JvmFile::X64);
    // Version 21 would win a single ranking against 1.8. The views are searched one after the
    // other, and their results are never ranked together.
    javaSoft(L"JavaSoft\\JRE", L"21", x86, kWow32);
    javaSoft(L"JavaSoft\\JRE", L"1.8", x64);
    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    // Once the native pass has a result, the 32-bit pass is not needed and the paired executable
    // stays unused.
    EXPECT_EQ(launcher->jvmLibraryPath.value, x64 + L"\\bin\\server\\jvm.dll");
    EXPECT_FALSE(launcher->usePairedExecutable.value) << "native runtimes are not examined";
}

// launcher32.exe, the paired executable, searches as a 32-bit program: its
// native view is the 32-bit one, where 32-bit installers register; 64-bit
// runtimes, which it cannot load, are not seen; and a "Pair Product" in its
// settings (one file shared by both executables) hands nothing on.
TEST_F(RegistrySearch, ThirtyTwoBitLauncherSearch) {
    if (!kThirtyTwoBitLauncher) GTEST_SKIP() << "a search of the 32-bit launcher";
    const auto x86 = runtime(L"jre-x86", {L"client"}, JvmFile::I386);
    const auto x64 = runtime(L"jre-x64", {L"server"}, JvmFile::X64);
    javaSoft(L"JavaSoft\\JRE", L"1.8", x86, kWow32);
    // The flag is needed in this 32-bit process. Without it the key would go to the 32-bit view
    // and the 64-bit runtime would be listed next to the other one.
    javaSoft(L"JavaSoft\\JRE", L"21", x64, kWow64);

    // Runs the same checks without and with a paired product in the settings, since in this
    // launcher the entry must change nothing.
    for (const auto& settings : {std::vector<fixtures::SettingsEntry>{},
                                 std::vector<fixtures::SettingsEntry>{pairProduct(L"viewer32.exe")}}) {
        ASSERT_TRUE(read(settings));
        EXPECT_EQ(search(RegistryView::Native), x86 + L"\\");
        EXPECT_EQ(search(RegistryView::ThirtyTwoBit), L"") << "that view was the native one";
        ASSERT_TRUE(launcher->findJavaRuntime());
        EXPECT_EQ(launcher->jvmLibraryPath.value, x86 + L"\\bin\\client\\jvm.dll");
        EXPECT_FALSE(launcher->usePairedExecutable.value);
    }
}

// A 32-bit runtime a user installed for themselves is in HKEY_CURRENT_USER,
// one key for both views: the 32-bit launcher takes it in its native pass.
TEST_F(RegistrySearch, ThirtyTwoBitLauncherTakesAPerUser32BitRuntime) {
    if (!kThirtyTwoBitLauncher) GTEST_SKIP() << "a search of the 32-bit launcher";
    const auto user32 = runtime(L"user-temurin-17-x86", {L"server"}, JvmFile::I386);
    // This helper passes no view flag, and none is needed, as the key is the same in both views.
    vendorMsi(HKEY_CURRENT_USER, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", user32);
    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    // The library's type matches this process, so the runtime is an ordinary native result and
    // needs no paired executable.
    EXPECT_EQ(search(RegistryView::Native), user32 + L"\\");
    EXPECT_FALSE(launcher->usePairedExecutable.value);
}

// ---- the vendor keys ----

TEST_F(RegistrySearch, VendorKeysAreFoundAndRankedWithTheClassicOnes) {
    const auto oracle11 = runtime(L"oracle-11");
    const auto temurin21 = runtime(L"temurin-21");
    const auto microsoft17 = runtime(L"microsoft-17");
    const auto zulu17 = runtime(L"zulu-17");
    const auto liberica19 = runtime(L"liberica-19");
    const auto adopt16 = runtime(L"adopt-16");
    // One runtime under the classic key and five under vendor keys, all with different homes. The
    // versions are ranked in one list, whichever key they come from.
    javaSoft(L"JavaSoft\\JDK", L"11.0.2", oracle11);
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"21.0.1.12", L"hotspot", temurin21);
    vendorMsi(HKEY_LOCAL_MACHINE, L"Microsoft\\JDK", L"17", L"hotspot", microsoft17);
    vendorMsi(HKEY_LOCAL_MACHINE, L"AdoptOpenJDK\\JRE", L"16.0.2.7", L"hotspot", adopt16);
    vendorInstallation(HKEY_LOCAL_MACHINE, L"Azul Systems\\Zulu", L"zulu-17", zulu17);
    // The version 19 is read from after the jdk- in the name, as the key has no other place for
    // it.
    vendorInstallation(HKEY_LOCAL_MACHINE, L"BellSoft\\Liberica", L"jdk-19", liberica19);

    EXPECT_EQ(search(), temurin21 + L"\\") << "a vendor home is used as it is, no jre\\ appended";
    const auto preferring = [&](const wchar_t* versions) {
        return searchWith({runtimeSetting(L"Preferred versions", versions)});
    };
    EXPECT_EQ(preferring(L"19"), liberica19 + L"\\");
    EXPECT_EQ(preferring(L"16"), adopt16 + L"\\");
    EXPECT_EQ(preferring(L"11"), oracle11 + L"\\");
    // Equal versions keep the table's order: Microsoft's key comes before Zulu's.
    EXPECT_EQ(preferring(L"17"), microsoft17 + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Maximum Version", L"16")}), adopt16 + L"\\");
}

// Today's vendors name Java 8 by its release (8.0.392.8, jre-8); the
// settings call it 1.8. A JDK 8 keeps its library under its home's jre
// folder, and is used from there.
TEST_F(RegistrySearch, VendorJava8IsVersion1Point8) {
    // No library is placed in this folder itself, so the home is usable only if the search also
    // looks in its jre folder.
    const auto temurinJdk8 = folder / L"temurin-jdk-8";
    fixtures::makeRuntimeHome(temurinJdk8 + L"\\jre", {{L"server"}, true});
    const auto libericaJre8 = runtime(L"liberica-jre-8");
    const auto temurin17 = runtime(L"temurin-17");
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"8.0.392.8", L"hotspot", temurinJdk8);
    vendorInstallation(HKEY_LOCAL_MACHINE, L"BellSoft\\Liberica", L"jre-8", libericaJre8);
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", temurin17);

    EXPECT_EQ(search(), temurin17 + L"\\");
    // 1.8.0.392 ranks above 1.8.0.0.
    EXPECT_EQ(searchWith({runtimeSetting(L"Maximum Version", L"1.8")}), temurinJdk8 + L"\\jre\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Preferred versions", L"1.8")}), temurinJdk8 + L"\\jre\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Preferred versions", L"1.8.0_392")}), temurinJdk8 + L"\\jre\\");
    // With JDKs excluded the lower Java 8 is all that remains within the maximum. Its home has no
    // jre folder and is returned as it is.
    EXPECT_EQ(searchWith({runtimeSetting(L"Maximum Version", L"1.8"), runtimeSetting(L"JVM Source", L"only_JRE")}),
              libericaJre8 + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"Minimum Version", L"9")}), temurin17 + L"\\");

    ASSERT_TRUE(read({runtimeSetting(L"Maximum Version", L"1.8")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    // The jre folder found by the search is kept in the path that is loaded.
    EXPECT_EQ(launcher->jvmLibraryPath.value, temurinJdk8 + L"\\jre\\bin\\server\\jvm.dll");
}

TEST_F(RegistrySearch, StaleVendorEntriesAreSkipped) {
    // The only entry that works, and the lowest version, so each stale entry below would be chosen
    // if it were not skipped.
    const auto temurin17 = runtime(L"temurin-17");
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", temurin17);
    // Left behind by uninstallers: a home that is gone, one emptied down to
    // its marker, an entry without its MSI subkey or without a path.
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"21.0.1.12", L"hotspot", folder / L"uninstalled");
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JRE", L"22.0.0.36", L"hotspot", runtime(L"emptied", {}));
    // Only the version key is made, without the subkey that would hold the path.
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\Microsoft\\JDK\\21.0.2.13") + kTestNameSuffix, kNative));
    // Has its MSI subkey, but the path in it is empty.
    vendorMsi(HKEY_LOCAL_MACHINE, L"Microsoft\\JDK", L"23", L"hotspot", L"");
    vendorInstallation(HKEY_LOCAL_MACHINE, L"Azul Systems\\Zulu", L"zulu-24", folder / L"removed-zulu");
    vendorInstallation(HKEY_CURRENT_USER, L"BellSoft\\Liberica", L"jdk-25", folder / L"removed-liberica");
    EXPECT_EQ(search(), temurin17 + L"\\");
}

TEST_F(RegistrySearch, PerUserInstallsAreFoundAfterTheMachineOnes) {
    const auto machine17 = runtime(L"machine-17");
    const auto user17 = runtime(L"user-17");
    const auto user21 = runtime(L"user-21");
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", machine17);
    vendorMsi(HKEY_CURRENT_USER, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", user17);
    // Both runtimes have the same version and kind, so the order in which the roots are searched
    // decides.
    EXPECT_EQ(search(), machine17 + L"\\") << "equal versions: HKEY_LOCAL_MACHINE first";
    vendorInstallation(HKEY_CURRENT_USER, L"Azul Systems\\Zulu", L"zulu-21", user21);
    // The same launcher searches again and finds the key added since. This shows that each search
    // reads the registry anew, and that a higher version outweighs the order of the roots.
    EXPECT_EQ(search(), user21 + L"\\");
}

// HKEY_CURRENT_USER\Software is one for both views, so a runtime a user
// installed for themselves is listed in both passes: a 32-bit one is a
// candidate of the 32-bit pass only.
TEST_F(RegistrySearch, PerUser32BitRuntimeBelongsToThe32BitPassOnly) {
    if (kThirtyTwoBitLauncher) GTEST_SKIP() << "the 32-bit launcher's own search: ThirtyTwoBitLauncherSearch";
    const auto user32 = runtime(L"user-temurin-17-x86", {L"server"}, JvmFile::I386);
    vendorMsi(HKEY_CURRENT_USER, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", user32);
    // The key is visible in this pass, so only the library file can tell that the runtime is a
    // 32-bit one.
    EXPECT_EQ(search(RegistryView::Native), L"");
    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    // A paired executable does not let the native pass accept it either. Otherwise this launcher
    // would try to load the library itself.
    EXPECT_EQ(search(RegistryView::Native), L"");
    EXPECT_EQ(search(RegistryView::ThirtyTwoBit), user32 + L"\\") << "the key is the same in the 32-bit view";
    EXPECT_TRUE(launcher->usePairedExecutable.value);

    // A 64-bit runtime is taken before it, per user or per machine, even
    // with a lower version.
    const auto user64 = runtime(L"user-zulu-11", {L"server"}, JvmFile::X64);
    // Version 11 against 17: it is chosen because the native pass comes first, not because of its
    // rank.
    vendorInstallation(HKEY_CURRENT_USER, L"Azul Systems\\Zulu", L"zulu-11", user64);
    ASSERT_TRUE(read({pairProduct(L"viewer32.exe")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    EXPECT_EQ(launcher->jvmLibraryPath.value, user64 + L"\\bin\\server\\jvm.dll");
    EXPECT_FALSE(launcher->usePairedExecutable.value);
}

TEST_F(RegistrySearch, ZuluAndLibericaTellTheKindByTheirNames) {
    const auto zuluJdk = runtime(L"zulu-jdk-21");
    const auto zuluJre = runtime(L"zulu-jre-17");
    const auto libericaJre = runtime(L"liberica-jre-11");
    // A Zulu name without a -jre ending counts as a JDK.
    vendorInstallation(HKEY_LOCAL_MACHINE, L"Azul Systems\\Zulu", L"zulu-21", zuluJdk);
    // The test suffix goes before "-jre" here.
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE,
                         std::wstring(L"Software\\Azul Systems\\Zulu\\zulu-17") + kTestNameSuffix + L"-jre", kNative,
                         {{L"InstallationPath", zuluJre}}));
    vendorInstallation(HKEY_LOCAL_MACHINE, L"BellSoft\\Liberica", L"jre-11", libericaJre);
    // A complete home with the highest version here, so only its name, which says neither jdk nor
    // jre, keeps it from being chosen.
    vendorInstallation(HKEY_LOCAL_MACHINE, L"BellSoft\\Liberica", L"nik-22", runtime(L"native-image-kit"));

    EXPECT_EQ(search(), zuluJdk + L"\\") << "a name that tells no kind is no runtime";
    // JREs are recognised in both forms, -jre at the end and jre- at the start, and the higher of
    // the two wins.
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"only_JRE")}), zuluJre + L"\\") << "the highest JRE";
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"only_JRE"), runtimeSetting(L"Preferred versions", L"11")}),
              libericaJre + L"\\");
    EXPECT_EQ(searchWith({runtimeSetting(L"JVM Source", L"favor_JRE")}), zuluJre + L"\\")
        << "JREs preferred over the newer JDK";
}

TEST_F(RegistrySearch, OpenJ9RuntimesAreOfTheIbmFamily) {
    const auto semeru21 = runtime(L"semeru-21");
    const auto adoptJ9 = runtime(L"adopt-openj9-16");
    const auto adoptHotspot = runtime(L"adopt-hotspot-11");
    vendorMsi(HKEY_LOCAL_MACHINE, L"Semeru\\JDK", L"21.0.1.12", L"openj9", semeru21);
    // The next two entries belong to the same vendor. Their family comes from the vm level of the
    // key, openj9 or hotspot, and not from the vendor's name.
    vendorMsi(HKEY_LOCAL_MACHINE, L"AdoptOpenJDK\\JDK", L"16.0.2.7", L"openj9", adoptJ9);
    vendorMsi(HKEY_LOCAL_MACHINE, L"AdoptOpenJDK\\JRE", L"11.0.11.9", L"hotspot", adoptHotspot);
    // Both OpenJ9 runtimes have higher versions and are passed over, since their family is not
    // searched by default.
    EXPECT_EQ(search(), adoptHotspot + L"\\") << "by default only the Sun family is searched";
    EXPECT_EQ(searchWith({runtimeSetting(L"VM Provider", L"ibm")}), semeru21 + L"\\");
    // The provider is accepted in capitals, unlike the JVM Source word, which has to match in
    // case.
    EXPECT_EQ(searchWith({runtimeSetting(L"VM Provider", L"IBM"), runtimeSetting(L"Preferred versions", L"16")}),
              adoptJ9 + L"\\");
    // favor_sun still admits both families but compares the family before the version, so 11 is
    // taken ahead of 21.
    EXPECT_EQ(searchWith({runtimeSetting(L"VM Provider", L"favor_sun")}), adoptHotspot + L"\\")
        << "the favoured family ranks first";
}

// Whether the chosen runtime is an IBM one (its VM thread then stays after
// main) follows from the key it was found under; a runtime found anywhere
// else counts as one only when the settings admit nothing but IBM runtimes.
TEST_F(RegistrySearch, TheChosenRuntimeIsIbmOnlyWhenItsKeyOrTheSettingsSaySo) {
    const auto ibm8 = runtime(L"ibm-8");
    const auto semeru11 = runtime(L"semeru-11");
    const auto temurin17 = runtime(L"temurin-17");
    // Uses the classic layout with JavaHome, under a key of the IBM family.
    javaSoft(L"IBM\\Java2 Runtime Environment", L"1.8.0", ibm8);
    vendorMsi(HKEY_LOCAL_MACHINE, L"Semeru\\JDK", L"11.0.21.9", L"openj9", semeru11);
    vendorMsi(HKEY_LOCAL_MACHINE, L"Eclipse Adoptium\\JDK", L"17.0.9.9", L"hotspot", temurin17);
    // Each row has the settings, the expected home and whether it counts as IBM. favor_ibm takes
    // 11 over the newer 17. With any provider the preference for 1.8 leads to the IBM key, so the
    // flag follows the key even where the settings do not ask for IBM.
    const struct {
        std::vector<fixtures::SettingsEntry> settings;
        std::wstring chosen;
        bool ibm;
    } cases[] = {
        {{runtimeSetting(L"VM Provider", L"any")}, temurin17, false},
        {{runtimeSetting(L"VM Provider", L"favor_ibm")}, semeru11, true},
        {{runtimeSetting(L"VM Provider", L"any"), runtimeSetting(L"Preferred versions", L"1.8")}, ibm8, true},
        {{runtimeSetting(L"VM Provider", L"ibm")}, semeru11, true},
        {{}, temurin17, false},
    };
    for (const auto& c : cases) {
        // A new launcher for each row, so the IBM flag of one case cannot carry over to the next.
        ASSERT_TRUE(read(c.settings));
        ASSERT_TRUE(launcher->findJavaRuntime());
        EXPECT_EQ(launcher->jvmLibraryPath.value, c.chosen + L"\\bin\\server\\jvm.dll");
        EXPECT_EQ(launcher->ibmRuntime.value, c.ibm) << testsupport::utf8(c.chosen);
    }
    // From "JRE Path": IBM only when nothing else is admitted.
    const auto settingsFolder = runtime(L"settings-folder");
    // A folder from the settings was found under no key, so its family is unknown. favor_ibm only
    // ranks and still admits other families, so it does not make the runtime an IBM one.
    for (const auto& [provider, ibm] : {std::pair{L"ibm", true}, {L"any", false}, {L"favor_ibm", false}, {L"", false}}) {
        ASSERT_TRUE(read({runtimeSetting(L"JRE Path", settingsFolder), runtimeSetting(L"VM Provider", provider)}));
        ASSERT_TRUE(launcher->findJavaRuntime());
        EXPECT_EQ(launcher->jvmLibraryPath.value, settingsFolder + L"\\bin\\server\\jvm.dll");
        EXPECT_EQ(launcher->ibmRuntime.value, ibm) << testsupport::utf8(provider);
    }
}

// ---- the order of the sources ----

TEST_F(RegistrySearch, SettingsFolderComesBeforeTheRegistryWithoutAnyCheck) {
    // A usable runtime in the registry, there to show that it is not the one taken.
    javaSoft(L"JavaSoft\\JRE", L"17", runtime(L"registered"));
    const auto configured = folder / L"configured";
    fixtures::makeRuntimeHome(configured, {{L"client"}, false});  // no marker needed
    // Without trailing separator, and outside the bounds.
    ASSERT_TRUE(read({runtimeSetting(L"JRE Path", configured), runtimeSetting(L"Minimum Version", L"99")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    // No registered runtime reaches the minimum of 99, so this path can only come from the
    // settings folder, to which the bounds are not applied.
    EXPECT_EQ(launcher->jvmLibraryPath.value, configured + L"\\bin\\client\\jvm.dll");
    EXPECT_FALSE(launcher->usePairedExecutable.value);
}

TEST_F(RegistrySearch, SettingsFolderWithoutLibraryFallsThroughSilently) {
    const auto registered = runtime(L"registered");
    javaSoft(L"JavaSoft\\JRE", L"17", registered);
    // The folder exists but has no library, so it cannot be used. This path is given with a
    // trailing backslash, unlike the one in the test before.
    ASSERT_TRUE(read({runtimeSetting(L"JRE Path", runtime(L"empty", {}) + L"\\")}));
    // The search still succeeds: an unusable settings folder is passed over and does not end it as
    // an error.
    ASSERT_TRUE(launcher->findJavaRuntime());
    EXPECT_EQ(launcher->jvmLibraryPath.value, registered + L"\\bin\\server\\jvm.dll");
}

TEST_F(RegistrySearch, RelativeSettingsFolderResolvesAgainstTheCurrentDirectory) {
    javaSoft(L"JavaSoft\\JRE", L"17", runtime(L"registered"));
    runtime(L"relative\\jre", {L"server"});
    // Read before the directory changes below, so the relative path can only be resolved later,
    // during the search.
    ASSERT_TRUE(read({runtimeSetting(L"JRE Path", L"jre")}));
    wchar_t previous[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW((folder / L"relative").c_str()));
    const bool found = launcher->findJavaRuntime();
    // Restored before the result is asserted, because a failed assertion returns at once and would
    // leave the process in the temporary folder.
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(found);
    // Made a full path once, so that the library loaded is the one found.
    EXPECT_EQ(launcher->jvmLibraryPath.value, folder / L"relative\\jre\\bin\\server\\jvm.dll");
}

TEST_F(RegistrySearch, SettingsFolderWithA32BitLibraryIsCheckedForThePairedExecutable) {
    // No registry view tells the kind of a runtime that comes from the settings, so it has to be
    // read from the library file.
    ASSERT_TRUE(read({runtimeSetting(L"JRE Path", runtime(L"x86", {L"client"}, JvmFile::I386)),
                      pairProduct(L"viewer32.exe")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    // True for the 64-bit launcher, which has to hand the runtime on, and false for the 32-bit
    // one.
    EXPECT_EQ(launcher->usePairedExecutable.value, !kThirtyTwoBitLauncher) << "the 32-bit launcher runs it itself";
    ASSERT_TRUE(read({runtimeSetting(L"JRE Path", runtime(L"x64", {L"server"}, JvmFile::X64)),
                      pairProduct(L"viewer32.exe")}));
    ASSERT_TRUE(launcher->findJavaRuntime());
    // A new launcher was read for the second folder, so the flag is false on its own account and
    // not left from the first case.
    EXPECT_FALSE(launcher->usePairedExecutable.value);
}

} // namespace
