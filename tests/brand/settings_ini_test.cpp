// The vendor's INI file of settings to embed, and the text embedded from it.
#include "settings_ini.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

brand::Bytes bytes(const std::string& text) { return brand::Bytes(text.begin(), text.end()); }

brand::Bytes utf16File(const std::u16string& text, bool bigEndian = false) {
    brand::Bytes out = bigEndian ? brand::Bytes{0xFE, 0xFF} : brand::Bytes{0xFF, 0xFE};
    for (const char16_t unit : text) {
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
    std::vector<std::string> warningsContain;
};

std::string embeddedOf(const brand::SettingsDocument& document) {
    return brand::encodeUtf8(brand::embeddedSettingsText(document));
}

class SettingsIni : public testing::TestWithParam<IniCase> {};

TEST_P(SettingsIni, GivesTheEmbeddedText) {
    const auto document = brand::readSettingsIni(GetParam().file);
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(embeddedOf(*document), GetParam().embedded);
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
    {"HeaderBehindControlCharacters", bytes("\x01[Application]\nCmd=x\n\x02[a=b]\n\x03\x04\n"),
     "[Application]\r\nCmd=x\r\n[a=b]\r\n",
     {"[a=b] is not a section the launcher reads", "line 4: neither a section nor key=value"}},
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
    {"LinesThatMeanNothing", bytes("Cmd=early\n[Application]\njust words\n[Broken\nCmd=x\n"), "[Application]\r\n",
     {"line 1: not in a section", "line 3: neither a section nor key=value", "line 4: a section header without",
      "line 5: not in a section"}},
    {"NamesTheLauncherDoesNotRead",
     bytes("[Application]\nColour=red\n[Custom]\nk=v\n[Application+]\nCmd=x\n[Product Information]\nUpgrade Code=u\n"
           "[Display]\nSplash Screen=s.png\n"),
     "[Application]\r\nColour=red\r\n[Custom]\r\nk=v\r\n[Application+]\r\nCmd=x\r\n[Product Information]\r\n"
     "Upgrade Code=u\r\n[Display]\r\nSplash Screen=s.png\r\n",
     {"\"Colour\" is not a key the launcher reads in [Application]", "[Custom] is not a section the launcher reads",
      "[Application+] has no effect when embedded: companion sections",
      "[Product Information] has no effect when embedded", "[Display] has no effect when embedded"}},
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
    const auto document = brand::readSettingsIni(GetParam().file);
    ASSERT_FALSE(document);
    EXPECT_NE(document.error().find(GetParam().error), std::string::npos) << document.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSettingsIni,
                         testing::Values(UnreadableCase{"Latin1", bytes("[Application]\nCmd=K\xF6ln\n"), "save it as UTF-8"},
                                         UnreadableCase{"CutUtf8", bytes("[Application]\nCmd=\xE6\x97"), "not UTF-8"},
                                         UnreadableCase{"Binary", bytes(std::string("PK\3\4\0\0\0", 7)), "NUL"},
                                         UnreadableCase{"Utf16WithNul", utf16File(std::u16string(u"[A]\0x", 5)), "NUL"},
                                         UnreadableCase{"Huge", brand::Bytes((1 << 20) + 1, 'a'), "larger than 1 MiB"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDocument, SetAddsOrReplaces) {
    auto document = brand::readSettingsIni(bytes("[Application]\nCmd=x\n"));
    ASSERT_TRUE(document);
    document->set(u"Application", u"Embedded Jar", u"Yes");
    document->set(u"Application", u"Cmd", u"y");
    document->set(u"Class Path", u"Class Path", u"a.jar");
    EXPECT_EQ(embeddedOf(*document), "[Application]\r\nCmd=y\r\nEmbedded Jar=Yes\r\n[Class Path]\r\nClass Path=a.jar\r\n");
    EXPECT_EQ(document->keyCount(), 3u);
    ASSERT_TRUE(document->value(u"Application", u"Cmd"));
    EXPECT_EQ(*document->value(u"Application", u"Cmd"), u"y");
    EXPECT_EQ(document->value(u"application", u"Cmd"), nullptr);
}

} // namespace
