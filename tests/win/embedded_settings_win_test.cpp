// The embedded settings' platform side under Wine: the cipher under the base
// provider's key, the language a resource is taken in, and the white space
// that Windows' iswspace trims.
#include "config/embedded_resources.h"
#include "config/embedded_settings.h"
#include "config/rc4.h"
#include "fixtures/discovery_fixtures.h"
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// What the settings text is enciphered from.
const std::string kPlainText = toUtf16LittleEndian(L"[Application]\r\nCmd=-x\r\n");

struct CipherCase {
    const char* name;
    std::string keyText;  // 8-bit, as hashed
    std::string cipherText;
};

// Computed apart from CryptoAPI: RC4 under the first 5 bytes of the key text's
// MD5 digest followed by 11 zero bytes.
const std::vector<CipherCase> kCipherCases = {
    {"EmptyKeyText", "",
     bytesOf("\x59\x95\x3B\x22\x7C\xA6\x64\xE1\x8D\xCF\xD6\x65\x43\x6F\xFF\xB3\xED\x65\x23\x53\x94\xF6\x1B\x54"
             "\xF0\x23\xC0\x7E\x96\x29\xA4\xFC\x8F\xF9\x29\xD2\x7F\x4E\x2B\xC0\x80\x9A\x11\x62\x32\x74")},
    {"AsciiKeyText", "{5B0F3C6E-8A2D-4C1B-9E57-2F6A1D3C4B80}",
     bytesOf("\x89\xFD\x6B\x00\x28\xE2\xE2\xF7\x13\x88\xAB\xA3\x00\x6D\xC1\x9C\xCE\xB0\xC6\xB3\xE2\x09\xF9\xEE"
             "\x2F\x7E\xED\x21\x6F\xED\x40\xCD\x23\x3E\xED\x1C\x86\x27\x91\xF4\x09\x33\x52\x50\x54\x46")},
    // "Grüße aus Köln – 5 €" in Windows-1252.
    {"NonAsciiKeyText", bytesOf("Gr\xFC\xDF" "e aus K\xF6ln \x96 5 \x80"),
     bytesOf("\xEA\x46\x91\x3E\x09\x5A\x2F\x0C\x22\xF8\x02\xB0\x93\xE2\x93\x5F\xD9\x50\x53\x76\xE5\x46\xEC\xA3"
             "\xDB\xE8\xC7\x57\xDA\xBE\xEA\x6F\x6A\x7B\x4F\xA5\x3D\x2D\x64\x95\x87\x74\x7C\xFB\xCD\x27")},
    {"LongKeyText", [] {
         std::string text;
         for (int i = 0; i < 64; ++i) text += "0123456789abcdef";
         return text;
     }(),
     bytesOf("\xEB\x19\xA4\x08\x41\x5D\x24\x45\x58\x59\x40\x24\x79\x4B\x91\xC5\x1E\x2C\x28\xA2\x54\x67\x57\x9D"
             "\x4C\x7F\x3A\x2A\x44\x9D\xA3\x74\xD6\xB9\x80\x42\x3D\x4A\xB9\x2A\x0B\x5A\x60\x72\x77\x89")},
};

class BaseProviderCipher : public testing::TestWithParam<CipherCase> {};

TEST_P(BaseProviderCipher, DeciphersWithTheFortyBitKeyOfTheDigest) {
    std::string bytes = GetParam().cipherText;
    decipherWithKeyText(GetParam().keyText, bytes);
    EXPECT_EQ(bytes, kPlainText);
}

TEST_P(BaseProviderCipher, AnotherKeyTextGivesOtherBytesOfTheSameLength) {
    std::string bytes = GetParam().cipherText;
    decipherWithKeyText(GetParam().keyText + "x", bytes);
    EXPECT_EQ(bytes.size(), kPlainText.size());
    EXPECT_NE(bytes, kPlainText);
}

INSTANTIATE_TEST_SUITE_P(KeyTexts, BaseProviderCipher, testing::ValuesIn(kCipherCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BaseProviderCipherBytes, NoBytesDecipherToNoBytes) {
    std::string bytes;
    decipherWithKeyText("key", bytes);
    EXPECT_TRUE(bytes.empty());
}

// ---- the language a resource is taken in ----

class LanguageResources : public testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryExW(fixtures::fixtureFile(L"language_resources.dll").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr) << "fixture language_resources.dll, error " << GetLastError();
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    HMODULE module = nullptr;
};

struct LanguageCase {
    unsigned id;
    LANGID userLanguage;
    const char* expected;
};

TEST_F(LanguageResources, TheUsersLanguageThenItsDefaultSublanguageThenNeutral) {
    // 7001: neutral, en-US, en-GB, de-DE. 7002: neutral only. 7003: fr-FR
    // only. 7004: neutral and empty. 7005: missing.
    const std::vector<LanguageCase> cases = {
        {7001, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "en-US"},
        {7001, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), "en-GB"},
        {7001, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), "de-DE"},
        // Absent sublanguages: the primary language's default one.
        {7001, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN), "de-DE"},
        {7001, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_AUS), "en-US"},
        // An absent language: the neutral resource.
        {7001, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), "neutral"},
        {7001, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), "neutral"},
        {7002, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "neutral only"},
        {7002, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN), "neutral only"},
        {7003, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), "fr-FR only"},
        {7003, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH_CANADIAN), "fr-FR only"},
        {7004, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), ""},
        {7005, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadResourceBytes(module, c.id, c.userLanguage), c.expected)
            << "resource " << c.id << ", user language 0x" << std::hex << c.userLanguage;
}

// With no resource in the user's language, its primary language or neutral,
// the neutral lookup decides: under Wine it falls back to the first language
// the module has.
TEST_F(LanguageResources, OnlyAnotherLanguageIsTheNeutralLookupsChoice) {
    EXPECT_EQ(loadResourceBytes(module, 7003, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), "fr-FR only");
    EXPECT_EQ(loadResourceBytes(module, 7003, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN)), "fr-FR only");
}

TEST(OwnResources, TheTestExecutableCarriesNoEmbeddedSettings) {
    EXPECT_EQ(loadResourceBytes(kEmbeddedSettingsResource), "");
    EXPECT_EQ(decipherResource(kEmbeddedSettingsResource, "any key"), L"");
}

// ---- white space ----

// Windows' iswspace holds the Unicode spaces too (the host's C library, in
// its "C" locale, only the ASCII ones).
TEST(EmbeddedSettingsOnWindows, UnicodeSpacesAroundKeysAndValuesAreTrimmed) {
    const EmbeddedSettings table =
        parseEmbeddedSettings(L"[S]\r\n\u3000Main Class\u00A0=\u2002com/acme/Start\u3000\r\n");
    EXPECT_EQ(table.embeddedValue(L"S", L"Main Class"), L"com/acme/Start");
}

} // namespace
