// The console form's texts: a message as a line of standard error, the text
// in place of the missing-runtime dialog, the dialog's own texts read from
// its template, and the UTF-8 written to files and pipes.
#include "core/messages.h"
#include "discovery/missing_runtime_text.h"
#include "platform/dialog_template.h"
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ErrorLine, EndsWithExactlyOneLineFeed) {
    EXPECT_EQ(errorLine(L"Main class was not specified in INI file."), L"Main class was not specified in INI file.\n");
    EXPECT_EQ(errorLine(L"Could not find the main class a/B.\n"), L"Could not find the main class a/B.\n");
    EXPECT_EQ(errorLine(L"JNI exception: x\nReason: y.\n"), L"JNI exception: x\nReason: y.\n");
    EXPECT_EQ(errorLine(L""), L"\n");
}

TEST(MissingRuntimeText, TellsTheMessageTheAddressAndWhereJrePathGoes) {
    EXPECT_EQ(missingRuntimeText(L"No JRE (latest version) from:", L"https://adoptium.net/",
                                 L"Set \"JRE Path\" in C:\\u\\app.ini."),
              L"No JRE (latest version) from: https://adoptium.net/\nSet \"JRE Path\" in C:\\u\\app.ini.\n");
    // Without an address or a settings file, what remains.
    EXPECT_EQ(missingRuntimeText(L"No JRE from:", L"", L""), L"No JRE from:\n");
}

#ifndef _WIN32
// The host's catalogue is the English one of the console executables, whose
// text writes its quotes doubled.
TEST(MissingRuntimeText, TheEnglishHintNamesTheKeyInQuotes) {
    EXPECT_EQ(formatMessage(loadMessage(MessageId::RuntimePathHint), L"C:\\u\\app.ini"),
              L"To use a JRE that is already installed, set \"JRE Path\" in section [Java Runtime Environment] of "
              L"C:\\u\\app.ini to its folder.");
}
#endif

TEST(Utf8ForFilesAndPipes, KeepsEveryCharacterAndReplacesUnpairedSurrogates) {
    EXPECT_EQ(toUtf8(L"a\u00E9\u4E2D"), "a\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(toUtf8(L"\U0001D11E"), "\xF0\x9D\x84\x9E");
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(toUtf8(L""), "");
}

// ---- DLGTEMPLATEEX ----

constexpr std::uint32_t kSetFont = 0x40;

struct Item {
    std::int32_t id;
    std::optional<std::u16string> text;  // nullopt: an ordinal (an icon)
    std::uint16_t creationBytes = 0;
};

// A template as the resource compiler writes one: the header, no menu, the
// default class, a caption and, with kSetFont, a font; each item on a DWORD
// boundary with a class ordinal, its text and its creation data.
class TemplateBytes {
public:
    TemplateBytes(std::uint32_t style, const std::vector<Item>& items) {
        word(1);
        word(0xFFFF);
        dword(0);      // help id
        dword(0);      // extended style
        dword(style);
        word(static_cast<std::uint16_t>(items.size()));
        for (int i = 0; i < 4; ++i) word(10);  // x, y, cx, cy
        word(0);       // no menu
        word(0);       // the default class
        text(u"JRE Not Found");
        if (style & kSetFont) {
            word(8);
            word(400);
            bytes_ += '\0';
            bytes_ += '\1';
            text(u"MS Shell Dlg");
        }
        for (const Item& item : items) {
            while (bytes_.size() % 4) bytes_ += '\0';
            for (int i = 0; i < 3; ++i) dword(0);  // help id, extended style, style
            for (int i = 0; i < 4; ++i) word(5);
            dword(static_cast<std::uint32_t>(item.id));
            word(0xFFFF);
            word(0x0082);  // Static
            if (item.text) {
                text(*item.text);
            } else {
                word(0xFFFF);
                word(32513);
            }
            word(item.creationBytes);
            bytes_.append(item.creationBytes, '\x7F');
        }
    }
    [[nodiscard]] const std::string& bytes() const { return bytes_; }

private:
    void word(std::uint16_t value) {
        bytes_ += static_cast<char>(value & 0xFF);
        bytes_ += static_cast<char>(value >> 8);
    }
    void dword(std::uint32_t value) {
        word(static_cast<std::uint16_t>(value & 0xFFFF));
        word(static_cast<std::uint16_t>(value >> 16));
    }
    void text(const std::u16string& units) {
        for (const char16_t unit : units) word(unit);
        word(0);
    }
    std::string bytes_;
};

const std::vector<Item> kItems = {
    {204, std::nullopt},
    {203, u""},
    {205, u"https://adoptium.net/", 3},
    {206, u"If you have a JRE installed you can browse for it below:"},
    {-1, u"JRE Path:"},
};

TEST(DialogTemplate, GivesTheTextOfTheControlWithTheId) {
    for (const std::uint32_t style : {kSetFont, 0u}) {
        SCOPED_TRACE(style ? "with a font" : "without a font");
        const std::string bytes = TemplateBytes(style, kItems).bytes();
        EXPECT_EQ(platform::dialogControlText(bytes, 205), L"https://adoptium.net/");
        // Behind creation data.
        EXPECT_EQ(platform::dialogControlText(bytes, 206), L"If you have a JRE installed you can browse for it below:");
        EXPECT_EQ(platform::dialogControlText(bytes, -1), L"JRE Path:");
        EXPECT_EQ(platform::dialogControlText(bytes, 203), L"");
        // An icon's text is an ordinal, and a missing control has none.
        EXPECT_EQ(platform::dialogControlText(bytes, 204), L"");
        EXPECT_EQ(platform::dialogControlText(bytes, 999), L"");
    }
}

TEST(DialogTemplate, WholeOrNothingFromBytesCutShort) {
    const std::string bytes = TemplateBytes(kSetFont, kItems).bytes();
    EXPECT_EQ(platform::dialogControlText(bytes, -1), L"JRE Path:");
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(platform::dialogControlText(bytes.substr(0, length), -1), L"") << length << " bytes";
}

TEST(DialogTemplate, AnythingButADialogTemplateExGivesNothing) {
    std::string bytes = TemplateBytes(kSetFont, kItems).bytes();
    bytes[2] = 0;  // no 0xFFFF signature: an old DLGTEMPLATE
    bytes[3] = 0;
    EXPECT_EQ(platform::dialogControlText(bytes, 205), L"");
    EXPECT_EQ(platform::dialogControlText("", 205), L"");
    EXPECT_EQ(platform::dialogControlText(std::string(64, '\xFF'), 205), L"");
}

} // namespace
