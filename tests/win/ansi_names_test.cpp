// Whether a name survives the ANSI code page, and the short name that does
// when it does not: what the launcher asks before it hands a path to the VM.
// The tests run in code page 1252.
#include "platform/files.h"
#include "platform/text.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(AnsiText, IsWhatComesBackUnchangedFromTheCodePage) {
    ASSERT_EQ(GetACP(), 1252u);
    const struct {
        const wchar_t* text;
        bool held;
    } cases[] = {
        {L"C:\\app\\lib\\a.jar", true},
        {L"", true},
        {L"C:\\Users\\Jos\u00E9\\caf\u00E9.jar", true},  // é is in code page 1252
        {L"\u20AC", true},                                  // so is the euro sign, at 0x80
        {L"C:\\Users\\\u5F20\u4F1F\\a.jar", false},         // 张伟
        {L"\u0101", false},  // ā: WideCharToMultiByte makes it a look-alike "a", which is another name
        {L"\U0001F600", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testsupport::utf8(c.text));
        EXPECT_EQ(platform::isThreadAnsiText(c.text), c.held);
    }
}

TEST(ShortPathName, NamesAnExistingPathAndNothingElse) {
    testsupport::TempFolder folder(L"short-name");
    testsupport::writeFile(folder / L"a rather long file name.jar", "PK");
    const auto shortName = platform::shortPathName(folder / L"a rather long file name.jar");
    ASSERT_TRUE(shortName);
    EXPECT_EQ(shortName->find(L' '), std::wstring::npos) << testsupport::utf8(*shortName);
    EXPECT_TRUE(testsupport::fileExists(*shortName));
    EXPECT_FALSE(platform::shortPathName(folder / L"missing.jar"));
}

} // namespace
