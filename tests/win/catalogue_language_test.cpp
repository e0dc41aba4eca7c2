// The catalogue in the language that the platform's resource lookup chooses
// for this process. The process runs with English (United States) unless
// CATALOGUE_EXPECTED_LANGUAGE names the language of the locale it was started
// with ("en-US", "de" or "ja").
#include "core/messages.h"
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Holds the texts expected in three languages and compares them with what the program's own
// message and dialog functions return. expectedTag reads the language from the environment, and
// the fixture's SetUp finds its entry in the table before each test. The tests then go through
// that entry: plain strings, the resources behind them, filled-in patterns and dialog texts. The
// language is the process's own and is not switched here, so one run covers one language, and the
// others need runs started in their locales.
struct ExpectedText {
    unsigned id;
    const wchar_t* text;
};

// One language's expectations. The tag is matched against the environment variable, while
// languageId is used to look up resources in that language directly. The English entry lists 202
// to 230 and 232; the others list a selection, so a changed translation outside it goes unnoticed
// here.
struct ExpectedLanguage {
    std::wstring tag;
    LANGID languageId;
    // Texts of the catalogue as this language has them.
    std::vector<ExpectedText> texts;
    // 202 filled with 208 and error code 122, and 203 filled with 213 and 228.
    const wchar_t* modulePathError;
    const wchar_t* outOfMemoryError;
    // Control 206 of the "JRE Not Found" dialog.
    const wchar_t* browseHint;
};

// The table is a function-local static, built on the first call and kept until the process ends.
// The fixture keeps a pointer to one of its elements, which a table returned by value would leave
// dangling.
const std::vector<ExpectedLanguage>& expectedLanguages() {
    static const std::vector<ExpectedLanguage> languages = {
        {L"en-US", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
         {
             {202, L"Windows exception: %s (errno = %d).\n"},
             {203, L"JNI exception: %s\nReason: %s.\n"},
             {204, L"COM error: %s (errno = %d).\n"},
             {205, L"JNI exception: %s.\n"},
             {206, L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE with a "
                   L"server JVM (%s) from:"},
             {207, L"The Java Runtime Environment (JRE) was not found. Please  download and install a JRE (%s) from:"},
             {208, L"failed to get the module path"},
             {209, L"Java Class Path was not specified in INI file."},
             {210, L"Main class was not specified in INI file."},
             {211, L"Failed to load Main Class: %s.\n"},
             {212, L"cannot find CreateJavaVM JNI"},
             {213, L"failed to create the Java VM"},
             {214, L"Browse for JRE folder"},
             {215, L"Could not find the main class %s.\n"},
             {216, L"No main method found in specified class.\n"},
             {217, L"latest version"},
             {218, L"maximum version %s"},
             {219, L"minimum version %s"},
             {220, L"version %s is required"},
             {221, L"version between %s and %s"},
             {222, L"Failed to load Java VM library: %s (errno = %d).\n"},
             {223, L"failed to initialize"},
             {224, L"failed to initialize module"},
             {225, L"unknown"},
             {226, L"thread detached from VM"},
             {227, L"JNI version error"},
             {228, L"not enough memory"},
             {229, L"VM already created"},
             {230, L"invalid arguments"},
             {232, L"The Java runtime is too old: the setting \"%s\" needs Java %d or later.\n"},
         },
         L"Windows exception: failed to get the module path (errno = 122).\n",
         L"JNI exception: failed to create the Java VM\nReason: not enough memory.\n",
         L"If you have a JRE installed you can browse for it below:"},
        {L"de", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
         {
             {203, L"JNI-Ausnahme: %s\nGrund: %s.\n"},
             {206, L"Keine Java-Laufzeitumgebung (JRE) gefunden. Eine JRE mit Server-JVM (%s) erhalten Sie unter:"},
             {210, L"In der INI-Datei wurde keine Hauptklasse angegeben."},
             {214, L"JRE-Ordner auswählen"},
             {217, L"neueste Version"},
             {221, L"Version zwischen %s und %s"},
             {232, L"Die Java-Laufzeitumgebung ist zu alt: Die Einstellung „%s“ erfordert Java %d oder neuer.\n"},
         },
         L"Windows-Ausnahme: Modulpfad konnte nicht ermittelt werden (errno = 122).\n",
         L"JNI-Ausnahme: Java-VM konnte nicht erstellt werden\nGrund: nicht genügend Arbeitsspeicher.\n",
         L"Ist eine JRE installiert, können Sie sie unten auswählen:"},
        {L"ja", MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN),
         {
             {203, L"JNI 例外: %s\n原因: %s。\n"},
             {206, L"Java Runtime Environment (JRE) が見つかりません。サーバー JVM を含む JRE (%s) を次の場所から"
                   L"ダウンロードしてインストールしてください:"},
             {210, L"INI ファイルにメイン クラスが指定されていません。"},
             {214, L"JRE フォルダーの参照"},
             {217, L"最新バージョン"},
             {221, L"バージョン %s から %s まで"},
             {232, L"Java ランタイムが古すぎます: 設定「%s」には Java %d 以降が必要です。\n"},
         },
         L"Windows 例外: モジュールのパスを取得できませんでした (errno = 122)。\n",
         L"JNI 例外: Java VM を作成できませんでした\n原因: メモリが不足しています。\n",
         L"インストール済みの JRE がある場合は、以下で参照できます:"},
    };
    return languages;
}

// Gives the tag that the run was started for, or "en-US" when the variable is unset or empty.
std::wstring expectedTag() {
    wchar_t value[32] = {};
    const DWORD length = GetEnvironmentVariableW(L"CATALOGUE_EXPECTED_LANGUAGE", value, 32);
    // GetEnvironmentVariableW returns the length without the terminator when the value fits, and
    // the size it needs when it does not. With 32 units, "ja" gives 2 and the longest value that
    // fits gives 31; 32 or more means that the buffer was not filled, so the default is used.
    return length == 0 || length >= 32 ? L"en-US" : std::wstring(value, length);
}

// Chooses the expected entry before each test. The match is exact: "de" finds the German entry,
// "de-DE" finds none.
class CatalogueLanguage : public testing::Test {
protected:
    void SetUp() override {
        tag = expectedTag();
        for (const auto& candidate : expectedLanguages())
            if (candidate.tag == tag) language = &candidate;
        // A fatal failure in SetUp keeps the test's body from running, which is why the tests use
        // language without checking it. An unknown tag thus fails instead of falling back to
        // English.
        ASSERT_NE(language, nullptr) << "no expected texts for CATALOGUE_EXPECTED_LANGUAGE="
                                     << testing::PrintToString(tag);
    }

    std::wstring tag;
    // Points into the static table and owns nothing.
    const ExpectedLanguage* language = nullptr;
};

// Asks for each string by id alone, without naming a language, so the result shows the choice made
// for the process. A mismatch does not end the loop, so one run reports every string that differs.
TEST_F(CatalogueLanguage, PlatformChoosesTheLanguageOfTheLocale) {
    for (const auto& expected : language->texts)
        EXPECT_EQ(loadMessage(static_cast<MessageId>(expected.id)), expected.text)
            << "language " << testing::PrintToString(tag) << ", string " << expected.id;
}

TEST_F(CatalogueLanguage, DialogsComeInTheSameLanguageAsTheStrings) {
    // DialogBoxParamW and the string lookup both go through FindResourceW; the
    // resource found must be the one of the expected language.
    HMODULE module = GetModuleHandleW(nullptr);
    // Strings are found by block, not by id: 210 >> 4 is 13, so 210 lies in block 14, and both 230
    // and 232 give 14 and lie in block 15.
    const struct {
        unsigned id;
        const wchar_t* type;
        const char* what;
    } resources[] = {
        {201, RT_DIALOG, "dialog 201"},
        {231, RT_DIALOG, "dialog 231"},
        {(210 >> 4) + 1, RT_STRING, "string block of 210"},
        {(230 >> 4) + 1, RT_STRING, "string block of 230 and 232"},
    };
    for (const auto& resource : resources) {
        // This lookup names no language and leaves the choice to Windows; the next one names the
        // expected language. The two functions take type and name in opposite order.
        HRSRC chosen = FindResourceW(module, MAKEINTRESOURCEW(resource.id), resource.type);
        HRSRC ofLanguage = FindResourceExW(module, resource.type, MAKEINTRESOURCEW(resource.id), language->languageId);
        ASSERT_NE(chosen, nullptr) << resource.what;
        ASSERT_NE(ofLanguage, nullptr) << resource.what << " in " << testing::PrintToString(tag);
        // Compares addresses, not contents. Both lookups go to the same loaded module, so the same
        // resource gives the same pointer, and two languages with identical bytes would still be
        // told apart.
        EXPECT_EQ(LockResource(LoadResource(module, chosen)), LockResource(LoadResource(module, ofLanguage)))
            << resource.what << " is not the one of " << testing::PrintToString(tag);
    }
}

// The arguments fill the pattern's placeholders in order: 208 goes into %s and 122 into %d of
// string 202. In the second case both arguments are catalogue texts themselves, and the full stop
// after the reason comes from the pattern, so a translated reason must not end with one.
TEST_F(CatalogueLanguage, FormattedErrorsComeOutWhole) {
    EXPECT_EQ(formatMessage(loadMessage(MessageId::WindowsException), loadMessage(MessageId::ModulePathFailed), 122),
              language->modulePathError);
    EXPECT_EQ(formatMessage(loadMessage(MessageId::JniExceptionWithReason), loadMessage(MessageId::CreateVmFailed),
                            loadMessage(MessageId::ReasonNotEnoughMemory)),
              language->outOfMemoryError);
}

// The console form reads the dialog's texts without making the dialog: the
// template chosen is the one of the language.
TEST_F(CatalogueLanguage, DialogTextsReadFromTheTemplateAreThoseOfTheLanguage) {
    const std::string dialog = platform::loadDialogTemplate(201);
    // Fatal, because the lines below read controls out of these bytes.
    ASSERT_FALSE(dialog.empty());
    // The address in control 205 is expected to be the same in each language; the hint in 206 is
    // what shows which template was chosen.
    EXPECT_EQ(platform::dialogControlText(dialog, 205), L"https://adoptium.net/");
    EXPECT_EQ(platform::dialogControlText(dialog, 206), language->browseHint);
}

// An id's block is id / 16 + 1 and its slot is id % 16. So 201 is slot 9 of block 13, which also
// holds 202, while 240 would be the first slot of block 16. Both kinds of gap are expected to give
// the same empty text, so a caller cannot tell them apart.
TEST_F(CatalogueLanguage, MissingIdYieldsTheEmptyText) {
    // 0 and 240 lie in blocks that do not exist; 201, 231 and 239 are empty
    // slots of blocks that do; 65535 is the last id a string table can hold.
    for (const unsigned id : {0u, 201u, 231u, 239u, 240u, 1000u, 65535u})
        EXPECT_EQ(loadMessage(static_cast<MessageId>(id)), L"") << "id " << id;
}

} // namespace
