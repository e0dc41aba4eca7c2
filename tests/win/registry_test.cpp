// Reading the registry through the platform layer: the two views, subkey
// names, and text values of every shape a runtime's installer may leave.
#include "fixtures/discovery_fixtures.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryView;

// Gives each test a key under HKEY_CURRENT_USER to write to. Values are written with a raw type
// and byte count and read back through the platform's RegistryKey.
class RegistryReading : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // keys.
        base = L"Software\\LauncherRegistryTest" + std::wstring(fixtures::kTestNameSuffix) + L"-" +
               std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, base, 0));
    }
    // The size is in bytes and is passed on as given, so a test can store text without its
    // terminator or with half a character at the end.
    bool setValue(const std::wstring& name, DWORD type, const void* data, DWORD size) {
        return keys.setValue(HKEY_CURRENT_USER, base, 0, name, type, data, size);
    }
    // Opens the key anew for each read. A key that does not open also ends as nullopt, so this
    // result alone does not tell a missing key from a missing value.
    std::optional<std::wstring> read(const std::wstring& name) {
        return RegistryKey::openForReading(RegistryRoot::CurrentUser, base, RegistryView::Native).textValue(name);
    }

    fixtures::RegistryKeys keys;
    std::wstring base;
};

TEST_F(RegistryReading, TextValuesOfAnyType) {
    const std::wstring home = L"C:\\Java\\jdk";
    // The home has 11 characters, so this value takes 24 bytes with its terminator and the next
    // one 22 without.
    ASSERT_TRUE(setValue(L"sz", REG_SZ, home.c_str(), static_cast<DWORD>((home.size() + 1) * 2)));
    ASSERT_TRUE(setValue(L"unterminated", REG_SZ, home.c_str(), static_cast<DWORD>(home.size() * 2)));
    const std::wstring expandable = L"%ProgramFiles%\\Java";
    ASSERT_TRUE(setValue(L"expand", REG_EXPAND_SZ, expandable.c_str(), static_cast<DWORD>((expandable.size() + 1) * 2)));
    // The literal adds a NUL of its own after the written one. The array therefore ends with the
    // double NUL that closes a REG_MULTI_SZ list, and sizeof counts both.
    const wchar_t multi[] = L"first\0second\0";
    ASSERT_TRUE(setValue(L"multi", REG_MULTI_SZ, multi, sizeof multi));
    // Stored in little-endian order as the bytes 41 00 42 00, which fill the value completely. No
    // terminator follows, so the reader has to stop at the value's size.
    const DWORD number = 0x00420041;  // "AB" read as UTF-16
    ASSERT_TRUE(setValue(L"dword", REG_DWORD, &number, sizeof number));
    ASSERT_TRUE(setValue(L"empty", REG_SZ, L"", 0));
    // Three bytes make one whole UTF-16 unit and half of another.
    const char odd[] = {'A', 0, 'B'};
    ASSERT_TRUE(setValue(L"odd", REG_BINARY, odd, sizeof odd));

    EXPECT_EQ(read(L"sz"), home);
    EXPECT_EQ(read(L"unterminated"), home);
    EXPECT_EQ(read(L"expand"), expandable) << "not expanded";
    EXPECT_EQ(read(L"multi"), L"first") << "up to the first NUL";
    EXPECT_EQ(read(L"dword"), L"AB") << "the type is not looked at";
    EXPECT_EQ(read(L"empty"), std::nullopt) << "a value of size 0 fails";
    EXPECT_EQ(read(L"odd"), L"A") << "a last odd byte is no character";
    EXPECT_EQ(read(L"absent"), std::nullopt);
}

TEST_F(RegistryReading, SubkeyNamesComeInTheRegistrysOwnOrderAndWhole) {
    // A registry key name may have at most 255 characters, so this one shows whether the longest
    // name comes back uncut.
    const std::wstring longName(255, L'n');
    const std::vector<std::wstring> names{L"1.8", L"11.0.2", longName, L"zulu-17-jre"};
    for (const auto& name : names) ASSERT_TRUE(keys.add(HKEY_CURRENT_USER, base + L"\\" + name, 0));

    // The expected list comes from a direct enumeration, because the order is the registry's
    // choice and need not be that of creation.
    std::vector<std::wstring> expected;
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumKeyExW takes the buffer's size here and overwrites it with the name's length, so
        // it must be set again in each round. 256 leaves room for the longest name and its NUL.
        DWORD length = 256;
        // The end of the list and a real error both stop the loop.
        if (RegEnumKeyExW(raw, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        expected.emplace_back(name, length);
    }
    RegCloseKey(raw);

    const auto key = RegistryKey::openForReading(RegistryRoot::CurrentUser, base, RegistryView::Native);
    EXPECT_EQ(key.subkeyNames(), expected);
    // Compares with the number of keys created, so two enumerations that both stopped early would
    // not pass as equal.
    EXPECT_EQ(key.subkeyNames().size(), names.size());
    // A path written with a trailing separator opens the same key.
    EXPECT_EQ(RegistryKey::openForReading(RegistryRoot::CurrentUser, base + L"\\", RegistryView::Native).subkeyNames(),
              expected);
}

TEST_F(RegistryReading, MissingKeyFailsToOpenAndListsNothing) {
    // A key that failed to open is still an object that can be asked: it tests false, lists no
    // names and has no values.
    const auto key = RegistryKey::openForReading(RegistryRoot::CurrentUser, base + L"\\absent", RegistryView::Native);
    EXPECT_FALSE(key);
    EXPECT_TRUE(key.subkeyNames().empty());
    EXPECT_EQ(key.textValue(L"JavaHome"), std::nullopt);
}

// The native view is that of the process: the 64-bit one for the launcher,
// the 32-bit one for launcher32.exe, which sees 64-bit keys not at all.
TEST(RegistryViews, ThirtyTwoBitKeysOfTheMachineAreSeenOnlyInTheirView) {
    fixtures::RegistryKeys keys;
    // HKEY_LOCAL_MACHINE\Software is kept separately for 32-bit and 64-bit programs, so this one
    // path names two different keys.
    const std::wstring path = L"Software\\LauncherViewTest" + std::wstring(fixtures::kTestNameSuffix) + L"-" +
                              std::to_wstring(GetCurrentProcessId());
    // The view flag is explicit, so each key lands in its view whichever kind of process runs the
    // test.
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, path + L"\\only32", KEY_WOW64_32KEY, {{L"JavaHome", L"C:\\x86"}}));
    ASSERT_TRUE(keys.add(HKEY_LOCAL_MACHINE, path + L"\\only64", KEY_WOW64_64KEY, {{L"JavaHome", L"C:\\x64"}}));

    const auto native = RegistryKey::openForReading(RegistryRoot::LocalMachine, path, RegistryView::Native);
    const auto wow = RegistryKey::openForReading(RegistryRoot::LocalMachine, path, RegistryView::ThirtyTwoBit);
    // The pointer size tells which kind of process this is, and with it which of the two keys the
    // native view shows.
    const bool thirtyTwoBitProcess = sizeof(void*) == 4;
    EXPECT_EQ(native.subkeyNames(), std::vector<std::wstring>{thirtyTwoBitProcess ? L"only32" : L"only64"});
    EXPECT_EQ(wow.subkeyNames(), std::vector<std::wstring>{L"only32"});
    EXPECT_EQ(RegistryKey::openForReading(RegistryRoot::LocalMachine, path + L"\\only32", RegistryView::ThirtyTwoBit)
                  .textValue(L"JavaHome"),
              L"C:\\x86");
}

} // namespace
