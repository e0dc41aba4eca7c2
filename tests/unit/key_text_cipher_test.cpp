// MD5, RC4 and the base provider's key, against values computed apart from
// this code (RFC 1321, RFC 6229, and MD5 and RC4 of another implementation).
#include "config/md5.h"
#include "config/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two lower-case digits a byte, the upper half first and leading zeros kept (0x0b is "0b"), so the
// result compares directly with the digests written below.
std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Converts character by character; one above 127 keeps its byte value even where char is signed,
// so \xFC becomes 252.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

struct DigestCase {
    std::string input;
    const char* digest;
};

// MD5 appends one byte and an eight-byte length. 55 bytes thus fill a block of 64 exactly, 56
// spill into a second one, and 64 are a full block followed by one of padding alone.
TEST(Md5, GivesTheKnownDigests) {
    const std::vector<DigestCase> cases = {
        // RFC 1321's test suite.
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Around the block and padding boundaries.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(md5(bytes(c.input))), c.digest) << c.input.size() << " bytes";
}

TEST(Rc4, GivesTheKeyStreamOfRfc6229) {
    // The 40-bit key 0x0102030405: the key stream at offsets 0 and 16.
    const std::vector<std::uint8_t> key = {1, 2, 3, 4, 5};
    // RC4 combines the key stream with the data by exclusive or, in place, so zeros come out as
    // the key stream itself.
    std::vector<std::uint8_t> stream(32, 0);
    rc4(key, stream);
    EXPECT_EQ(hex(stream), "b2396305f03dc027ccc3524a0a1118a8"
                           "6982944f18fc82d589c403a47a0d0919");
}

// The same call enciphers and deciphers, provided each call starts again from the key. The check
// in between shows that the first call changed the data, without which the last one would prove
// nothing.
TEST(Rc4, DeciphersWhatItEnciphered) {
    const std::vector<std::uint8_t> plain = bytes("settings text that goes both ways");
    std::vector<std::uint8_t> data = plain;
    rc4(bytes("key"), data);
    EXPECT_NE(data, plain);
    rc4(bytes("key"), data);
    EXPECT_EQ(data, plain);
}

// The digest of "abc" begins 900150983c, the five bytes kept. The eleven zeros belong to the key:
// RC4 repeats the key while it sets up its state, so a key of five bytes would give another
// stream.
TEST(BaseProviderKey, IsFiveBytesOfTheDigestAndElevenZeros) {
    EXPECT_EQ(hex(baseProviderRc4Key("abc")), "900150983c0000000000000000000000");
    EXPECT_EQ(hex(baseProviderRc4Key("")), "d41d8cd98f0000000000000000000000");
}

// The key text is a string of single bytes, not wide text, so its encoding is settled before it
// gets here.
struct KeyTextCase {
    const char* name;
    std::string keyText;
    const char* cipherText;  // of the UTF-16 LE text "[Application]\r\nCmd=-x\r\n"
};

class KeyTextCipherCase : public testing::TestWithParam<KeyTextCase> {};

// The text is laid out low byte first by hand, "[" as 5B 00, so the bytes do not depend on the
// machine's own order. Its 23 units make 46 bytes, and RC4 keeps the length: 92 hex digits are
// expected.
TEST_P(KeyTextCipherCase, EnciphersAsTheProviderDoes) {
    const std::u16string text = u"[Application]\r\nCmd=-x\r\n";
    std::vector<std::uint8_t> plain;
    for (const char16_t unit : text) {
        plain.push_back(static_cast<std::uint8_t>(unit));
        plain.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    EXPECT_EQ(hex(encipherWithKeyText(GetParam().keyText, plain)), GetParam().cipherText);
}

// Only the key text varies, so a difference between rows comes from how the key is derived. In the
// NonAscii row the literal is split after \xDF, because the "e" that follows would otherwise be
// read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    KeyTexts, KeyTextCipherCase,
    testing::Values(
        KeyTextCase{"Empty", "",
                    "59953b227ca664e18dcfd665436fffb3ed65235394f61b54f023c07e9629a4fc8ff929d27f4e2bc0809a11623274"},
        KeyTextCase{"Ascii", "{5B0F3C6E-8A2D-4C1B-9E57-2F6A1D3C4B80}",
                    "89fd6b0028e2e2f71388aba3006dc19cceb0c6b3e209f9ee2f7eed216fed40cd233eed1c862791f4093352505446"},
        // "Grüße aus Köln – 5 €" in Windows-1252.
        KeyTextCase{"NonAscii", "Gr\xFC\xDF" "e aus K\xF6ln \x96 5 \x80",
                    "ea46913e095a2f0c22f802b093e2935fd9505376e546eca3dbe8c757dabeea6f6a7b4fa53d2d649587747cfbcd27"},
        KeyTextCase{"Long", [] {
                        std::string text;
                        // 64 rounds of 16 characters make a key text of 1024 bytes, many MD5
                        // blocks long.
                        for (int i = 0; i < 64; ++i) text += "0123456789abcdef";
                        return text;
                    }(),
                    "eb19a408415d244558594024794b91c51e2c28a25467579d4c7f3a2a449da374d6b980423d4ab92a0b5a60727789"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
