// The embedded settings' cipher, which the launcher deciphers and the
// branding tool enciphers with, against CryptoAPI's base provider: the same
// bytes for every key text, both ways.
#include "config/rc4.h"
#include "support/embedded_settings_maker.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Compares the project's key-text cipher with a second implementation from the test support code.
// Key texts of several lengths are combined with data of 1, 46 and 4096 bytes; both sides must
// give the same bytes, and deciphering must bring the data back. The inputs are generated from
// fixed seeds, so a failure repeats exactly.
std::string ansi(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    // A length of -1 makes the conversion count the terminating null, which would otherwise become
    // part of the key.
    out.resize(out.size() - 1);
    return out;
}

std::string pseudoRandomBytes(std::size_t count, unsigned seed) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps on overflow by definition, so a seed gives the same sequence
        // everywhere.
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    return bytes;
}

struct KeyText {
    const char* name;
    std::string bytes;
};

TEST(KeyTextCipher, EqualsTheBaseProvidersForEveryKeyText) {
    const std::vector<KeyText> keyTexts = {
        {"empty", ""},
        {"ASCII", "{7E3A1C55-0B9D-4E21-8F6A-3C2D1B0A9F88}"},
        {"non-ASCII in the ANSI code page", ansi(L"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 5 \u20AC")},
        {"one byte", "x"},
        {"long", pseudoRandomBytes(100000, 7)},
    };
    // The text has 20 characters, so 20 bytes means one byte for each.
    ASSERT_EQ(keyTexts[2].bytes.size(), 20u) << "every character held by the ANSI code page";
    for (const auto& key : keyTexts)
        for (const std::size_t size : {1u, 46u, 4096u}) {
            const std::string data = pseudoRandomBytes(size, static_cast<unsigned>(size));
            const std::vector<std::uint8_t> ours = encipherWithKeyText(
                key.bytes, std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
            const std::string theirs = testsupport::encipherWithKeyText(key.bytes, data);
            EXPECT_EQ(std::string(ours.begin(), ours.end()), theirs) << key.name << ", " << size << " bytes";
            // Deciphering works in place, so it gets its own copy.
            std::string deciphered(ours.begin(), ours.end());
            decipherWithKeyText(key.bytes, deciphered);
            EXPECT_EQ(deciphered, data) << key.name << ", " << size << " bytes";
        }
}

} // namespace
