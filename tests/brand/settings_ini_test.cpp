// The vendor's INI file of settings to embed, and the text embedded from it.
#include "code_pages.h"
#include "settings_ini.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Checks the way from a settings file to the text embedded from it. readSettingsIni decodes the
// bytes and gives a document with its warnings, or an error when the file cannot be read as text;
// embeddedSettingsText then writes the document with CR LF line ends. Lines that cannot be used
// cost a warning and do not fail the file. The code page tables behind the decoding, the reading
// of an upgrade code and later changes through set() are tested on their own.
brand::Bytes bytes(const std::string& text) { return brand::Bytes(text.begin(), text.end()); }

brand::Bytes utf16File(const std::u16string& text, bool bigEndian = false) {
    // The byte-order mark is U+FEFF in the file's own byte order, which is how a reader tells the
    // two forms apart.
    brand::Bytes out = bigEndian ? brand::Bytes{0xFE, 0xFF} : brand::Bytes{0xFF, 0xFE};
    for (const char16_t unit : text) {
        // The cast keeps the low eight bits. U+65E5 gives low 0xE5 and high 0x65, written as E5 65
        // in little-endian order and as 65 E5 in big-endian order.
        const auto low = static_cast<std::uint8_t>(unit);
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

struct IniCase {
    const char* name;
    brand::Bytes file;
    std::string embedded;  // UTF-8 of the embedded text
    // One fragment for each warning, in the order in which they are given. An empty list demands
    // that there be no warning at all.
    std::vector<std::string> warningsContain;
    // Last and with a default, so that the cases in UTF-8 or with a byte-order mark can leave it
    // out.
    unsigned codePage = brand::kUtf8CodePage;
};

std::string embeddedOf(const brand::SettingsDocument& document) {
    // The embedded text is UTF-16; as UTF-8 it can be compared with plain literals and printed
    // when a test fails.
    return brand::encodeUtf8(brand::embeddedSettingsText(document));
}

class SettingsIni : public testing::TestWithParam<IniCase> {};

TEST_P(SettingsIni, GivesTheEmbeddedText) {
    const auto document = brand::readSettingsIni(GetParam().file, GetParam().codePage);
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(embeddedOf(*document), GetParam().embedded);
    // The counts must agree before the loop indexes both lists by the same number, hence ASSERT
    // and not EXPECT. The lambda that joins the warnings runs only if the assertion fails.
    ASSERT_EQ(document->warnings.size(), GetParam().warningsContain.size()) << [&] {
        std::string all;
        for (const auto& w : document->warnings) all += w + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < document->warnings.size(); ++i)
        EXPECT_NE(document->warnings[i].find(GetParam().warningsContain[i]), std::string::npos) << document->warnings[i];
}

const std::vector<IniCase> kIniCases = {
    {"LineEndsOfAnyKind", bytes("[Application]\nCmd=a\r\nFailure Check=Yes\rOutput File=o.log"),
     "[Application]\r\nCmd=a\r\nFailure Check=Yes\r\nOutput File=o.log\r\n", {}},
    // The launcher looks the embedded table up exactly, so the names it reads
    // are written as it asks for them.
    {"KnownNamesSpeltAsTheLauncherAsks",
     bytes("[java runtime environment]\nmain CLASS=com.acme.Start\nvirtual machine parameters=-Xmx1g\n[CLASS PATH]\nclass path=lib\\*.jar\n"),
     "[Java Runtime Environment]\r\nMain Class=com.acme.Start\r\nVirtual Machine Parameters=-Xmx1g\r\n"
     "[Class Path]\r\nClass Path=lib\\*.jar\r\n",
     {}},
    {"StartSettingsSpeltAsTheLauncherAsks",
     bytes("[Java Runtime Environment]\nmain module=com.acme/com.acme.Start\nMODULE PATH=mods\nmain jar=app.jar\n"),
     "[Java Runtime Environment]\r\nMain Module=com.acme/com.acme.Start\r\nModule Path=mods\r\nMain Jar=app.jar\r\n", {}},
    {"BlanksAndOneQuotePairGo",
     bytes("  [ Application ]  \n  Cmd  =  \"-a -b\"  \nError File='e.log'\nOutput File=\"half\n"),
     "[Application]\r\nCmd=-a -b\r\nError File=e.log\r\nOutput File=\"half\r\n", {}},
    // The white space the launcher would trim, Unicode spaces included.
    {"WhiteSpaceTheLauncherTrims", bytes("[Application]\nCmd=\xE3\x80\x80-x\v\f\xC2\xA0\n\v\nError File = e\xE2\x80\x83\n"),
     "[Application]\r\nCmd=-x\r\nError File=e\r\n", {}},
    // A line the launcher would take for a header is one here too.
    {"HeaderBehindControlCharacters", bytes("\x01[Application]\nCmd=x\n\x02[a=b]\n\x03\x04\n[Class Path]\n\x05\n"),
     "[Application]\r\nCmd=x\r\n",
     {"line 3: [a=b] is left out: not a section the launcher reads", "line 6: neither a section nor key=value"}},
    {"CommentsAndEmptyLines", bytes("; about\n# more\n\n[Application]\n;Cmd=x\n\nCmd=y\n"), "[Application]\r\nCmd=y\r\n", {}},
    {"ValuesKeepEqualsSignsAndSemicolons", bytes("[Application]\nCmd=-Da=b;c\n"), "[Application]\r\nCmd=-Da=b;c\r\n", {}},
    {"FirstOfATwiceGivenKeyCounts", bytes("[Application]\nCmd=first\ncmd=second\n"), "[Application]\r\nCmd=first\r\n",
     {"line 3: \"Cmd\" given again in [Application]"}},
    {"SectionGivenTwiceIsOne", bytes("[Application]\nCmd=a\n[Class Path]\nClass Path=x\n[application]\nError File=e\n"),
     "[Application]\r\nCmd=a\r\nError File=e\r\n[Class Path]\r\nClass Path=x\r\n",
     {"line 5: [Application] given again"}},
    {"Utf8ByteOrderMark", bytes("\xEF\xBB\xBF[Application]\nCmd=K\xC3\xB6ln\n"), "[Application]\r\nCmd=K\xC3\xB6ln\r\n", {}},
    {"Utf16LittleEndian", utf16File(u"[Application]\r\nCmd=\u65E5\u672C\r\n"), "[Application]\r\nCmd=\xE6\x97\xA5\xE6\x9C\xAC\r\n", {}},
    {"Utf16BigEndian", utf16File(u"[Application]\r\nCmd=x\r\n", true), "[Application]\r\nCmd=x\r\n", {}},
    {"EmptyFile", bytes(""), "", {}},
    // What the vendor is told, by name and line, never by value.
    {"LinesThatMeanNothing", bytes("Cmd=early\n[Application]\njust words\n[Broken\nCmd=x\n"), "",
     {"line 1: not in a section", "line 3: neither a section nor key=value", "line 4: a section header without",
      "line 5: not in a section"}},
    // What the launcher never reads from the embedded layer is left out, and
    // the vendor is told so.
    {"NamesTheLauncherDoesNotReadAreLeftOut",
     bytes("[Application]\nColour=red\nCmd=-x\n[Custom]\nk=v\n[Application+]\nCmd=x\n[Product Information]\n"
           "Upgrade Code=u\n[Display]\nSplash Screen=s.png\n[Class Path]\nClasspath=a.jar\n"),
     "[Application]\r\nCmd=-x\r\n",
     {"line 2: \"Colour\" is left out: not a key the launcher reads in [Application]",
      "line 4: [Custom] is left out: not a section the launcher reads",
      "line 6: [Application+] is left out: companion sections belong in the settings file",
      "line 8: [Product Information] is left out: the launcher reads it from the settings file beside the executable only",
      "line 10: [Display] is left out", "line 13: \"Classpath\" is left out: not a key the launcher reads in [Class Path]"}},
    // An ANSI file in the code page the vendor names.
    {"Windows1252", bytes("[Application]\nCmd=K\xF6ln \x80 \x9F\n"), "[Application]\r\nCmd=K\xC3\xB6ln \xE2\x82\xAC \xC5\xB8\r\n", {}, 1252},
    {"Windows1251", bytes("[Application]\nCmd=\xCC\xEE\xF1\xEA\xE2\xE0\n"),
     "[Application]\r\nCmd=\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\r\n", {}, 1251},
    {"Windows1250", bytes("[Application]\nCmd=\x8A\xE8\n"), "[Application]\r\nCmd=\xC5\xA0\xC4\x8D\r\n", {}, 1250},
    // A byte-order mark says what the file is, whatever the code page.
    {"ByteOrderMarkBeforeTheCodePage", bytes("\xEF\xBB\xBF[Application]\nCmd=K\xC3\xB6ln\n"),
     "[Application]\r\nCmd=K\xC3\xB6ln\r\n", {}, 1252},
    {"Utf16BeforeTheCodePage", utf16File(u"[Application]\r\nCmd=\u00F6\r\n"), "[Application]\r\nCmd=\xC3\xB6\r\n", {}, 1252},
    {"BlanksInsideQuotesAreLost", bytes("[Application]\nCmd=\" -x \"\n"), "[Application]\r\nCmd=-x\r\n",
     {"loses the blanks inside its quotes"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsIni, testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCase {
    const char* name;
    brand::Bytes file;
    const char* error;
};

class UnreadableSettingsIni : public testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableSettingsIni, FailsWithAReason) {
    // No code page is passed, so the reader's default applies, and a file that is not UTF-8 has to
    // be refused with advice and not guessed at.
    const auto document = brand::readSettingsIni(GetParam().file);
    ASSERT_FALSE(document);
    EXPECT_NE(document.error().find(GetParam().error), std::string::npos) << document.error();
}

// Literals with a NUL inside are given with their length, since a string built from the bare
// literal would end at the first NUL; the count must be adapted when such a literal changes.
// CutUtf8 ends after two bytes of a three-byte character, and Huge is one byte over the limit of
// 1,048,576.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSettingsIni,
                         testing::Values(UnreadableCase{"Latin1", bytes("[Application]\nCmd=K\xF6ln\n"),
                                                        "save it as UTF-8, or name its ANSI code page with --settings-codepage"},
                                         UnreadableCase{"Utf16WithoutByteOrderMark",
                                                        bytes(std::string("[\0A\0]\0\r\0\n\0", 10)),
                                                        "UTF-16 without a byte-order mark"},
                                         UnreadableCase{"CutUtf8", bytes("[Application]\nCmd=\xE6\x97"), "not UTF-8"},
                                         UnreadableCase{"Binary", bytes(std::string("PK\3\4\0\0\0", 7)), "NUL"},
                                         UnreadableCase{"Utf16WithNul", utf16File(std::u16string(u"[A]\0x", 5)), "NUL"},
                                         UnreadableCase{"Huge", brand::Bytes((1 << 20) + 1, 'a'), "larger than 1 MiB"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CodePageCase {
    const char* name;
    unsigned codePage;
    // Kept as a string and turned into bytes in the test, which lets the literals use hex escapes
    // for bytes outside ASCII.
    std::string file;
    const char* error;
};

class UnreadableAnsiSettingsIni : public testing::TestWithParam<CodePageCase> {};

TEST_P(UnreadableAnsiSettingsIni, NamesTheByte) {
    // The error must name the offending byte and its offset from the start of the file, not of the
    // line: "[Application]" and its line feed take 14 bytes and "Cmd=" takes 4, so the byte that
    // follows is at offset 18.
    const auto document = brand::readSettingsIni(bytes(GetParam().file), GetParam().codePage);
    ASSERT_FALSE(document);
    EXPECT_NE(document.error().find(GetParam().error), std::string::npos) << document.error();
}

// Bytes the code page leaves undefined.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableAnsiSettingsIni,
                         testing::Values(CodePageCase{"Undefined1252", 1252, "[Application]\nCmd=\x81\n",
                                                      "byte 0x81 (at offset 18) is no character of code page 1252"},
                                         CodePageCase{"Undefined874", 874, "[A]\n\xDB", "byte 0xDB (at offset 4)"},
                                         CodePageCase{"Undefined1255", 1255, "\xFF", "byte 0xFF (at offset 0)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The code pages' tables against what Microsoft's tables say of a few bytes.
TEST(CodePages, MapTheUpperHalf) {
    struct Known {
        unsigned codePage;
        std::uint8_t byte;
        char16_t character;
    };
    for (const Known& known : {Known{1252, 0x80, u'\u20AC'}, Known{1252, 0xE9, u'\u00E9'}, Known{1250, 0x8A, u'\u0160'},
                               Known{1251, 0xC0, u'\u0410'}, Known{1253, 0xC1, u'\u0391'}, Known{1254, 0xF0, u'\u011F'},
                               Known{1255, 0xE0, u'\u05D0'}, Known{1256, 0xC7, u'\u0627'}, Known{1257, 0xE0, u'\u0105'},
                               Known{1258, 0xCC, u'\u0300'}, Known{874, 0xA1, u'\u0E01'}}) {
        // The result is a pointer to a table, and null for a code page that has none, so it has to
        // be tested before it is used.
        const auto* page = brand::singleByteCodePage(known.codePage);
        ASSERT_NE(page, nullptr) << known.codePage;
        // The table starts at byte 0x80, the lower half being ASCII, so 0x80 is at index 0 and
        // 0xE9 at index 0x69. A byte below 0x80 must not be looked up in it.
        EXPECT_EQ((*page)[known.byte - 0x80], known.character) << known.codePage << " " << int(known.byte);
    }
    // Code pages without a table give null and not an empty table, which lets a caller tell an
    // unsupported code page from undefined bytes.
    EXPECT_EQ(brand::singleByteCodePage(932), nullptr) << "a double-byte code page";
    EXPECT_EQ(brand::singleByteCodePage(65001), nullptr) << "UTF-8 is no single-byte code page";
}

#ifdef _WIN32
// Every character of the tables is the one Windows' own conversion gives.
TEST(CodePages, AgreeWithMultiByteToWideChar) {
    // The same ten code pages must have a table here and be known to Windows; one added to the
    // tables is compared only when its number is added to this list.
    for (const unsigned codePage : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
        const auto* page = brand::singleByteCodePage(codePage);
        ASSERT_NE(page, nullptr) << codePage;
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const char ansi = static_cast<char>(byte);
            // Stays 0 if the conversion fails, so the comparison below reports a mismatch and does
            // not read an unset value.
            wchar_t wide = 0;
            // The flag asks Windows to fail on an invalid byte and not to substitute a default
            // character, so a result of 1 means that the byte was given a character.
            const int converted = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &ansi, 1, &wide, 1);
            const char16_t ours = (*page)[byte - 0x80];
            // A 0 in the table marks a byte that the code page leaves undefined.
            if (ours) {
                EXPECT_EQ(converted, 1) << codePage << " " << byte;
                EXPECT_EQ(static_cast<char16_t>(wide), ours) << codePage << " byte " << byte;
            } else if (converted == 1) {
                // A byte the code page leaves undefined: Windows passes it on
                // as a control character or a private one, never as text.
                EXPECT_TRUE(wide == byte || (wide >= 0xE000 && wide <= 0xF8FF)) << codePage << " byte " << byte;
            }
        }
    }
}
#endif

TEST(UpgradeCode, IsTakenAsTheLauncherReadsIt) {
    // Pairs of what is given and what is read. Blanks around the text go first, then one matching
    // pair of quotes: \" '{A}' \" style input loses its blanks, then its quotes, and what stood
    // inside is kept as it is. A single quote character is no pair and stays.
    const std::vector<std::pair<std::string, std::string>> read = {
        {"{0C4E51A2-7D3B}", "{0C4E51A2-7D3B}"},
        {"  {0C4E51A2-7D3B}\t", "{0C4E51A2-7D3B}"},
        {"\"{0C4E51A2-7D3B}\"", "{0C4E51A2-7D3B}"},
        {" '{0C4E51A2-7D3B}' ", "{0C4E51A2-7D3B}"},
        // Blanks inside the quotes stay, as the profile functions keep them.
        {"\" {A} \"", " {A} "},
        // One pair only, and only a matching one.
        {"\"\"{A}\"\"", "\"{A}\""},
        {"\"{A}'", "\"{A}'"},
        {"\"", "\""},
        {"a b", "a b"},
    };
    for (const auto& [given, expected] : read) {
        const auto code = brand::upgradeCodeAsTheLauncherReadsIt(given);
        ASSERT_TRUE(code) << given << ": " << code.error();
        EXPECT_EQ(*code, expected) << given;
    }
    // Emptiness is judged after blanks and quotes are gone, so a pair of quotes with nothing
    // inside is refused too. A tab at the end is trimmed, but a carriage return or line feed is
    // not: it is refused by name, because it points to a value cut out of a file.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"", "is empty"},
        {"  \t ", "is empty"},
        {"\"\"", "is empty"},
        {" '' ", "is empty"},
        {"{0C4E51A2-7D3B}\r", "holds a carriage return (a line end left from a file with CR LF line ends?)"},
        {"{A}\n", "holds a line feed"},
        {"K\xC3\xB6ln", "must be ASCII"},
        {"a\x01b", "must be ASCII"},
    };
    for (const auto& [given, error] : refused) {
        // The code is read for its error here, and the message is matched by a fragment, so its
        // wording around that may change.
        const auto code = brand::upgradeCodeAsTheLauncherReadsIt(given);
        ASSERT_FALSE(code) << given;
        EXPECT_NE(code.error().find(error), std::string::npos) << code.error();
    }
}

TEST(SettingsDocument, SetAddsOrReplaces) {
    auto document = brand::readSettingsIni(bytes("[Application]\nCmd=x\n"));
    ASSERT_TRUE(document);
    // A new key goes behind those its section already has, a known one keeps its place and changes
    // its value, and a section not yet there is added at the end. The text expected below depends
    // on this order.
    document->set(u"Application", u"Embedded Jar", u"Yes");
    document->set(u"Application", u"Cmd", u"y");
    document->set(u"Class Path", u"Class Path", u"a.jar");
    EXPECT_EQ(embeddedOf(*document), "[Application]\r\nCmd=y\r\nEmbedded Jar=Yes\r\n[Class Path]\r\nClass Path=a.jar\r\n");
    // Cmd, Embedded Jar and Class Path: the replaced Cmd counts once.
    EXPECT_EQ(document->keyCount(), 3u);
    ASSERT_TRUE(document->value(u"Application", u"Cmd"));
    EXPECT_EQ(*document->value(u"Application", u"Cmd"), u"y");
    // Lookup is exact in upper and lower case. Reading a file brings known names to the launcher's
    // spelling first, so code that asks for a value has to use that spelling.
    EXPECT_EQ(document->value(u"application", u"Cmd"), nullptr);
}

} // namespace
