// Expansion of environment references in option texts.
#include "vmoptions/option_text.h"

#include "platform/environment.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace {

// Variables set for one test and removed afterwards.
class EnvironmentReferences : public testing::Test {
protected:
    void TearDown() override {
        for (const auto& name : {L"QZ_TEST_A", L"QZ_TEST_B", L"QZ_TEST_LONG"}) removeVariable(name);
    }
    static void removeVariable(const std::wstring& name) {
#ifdef _WIN32
        SetEnvironmentVariableW(name.c_str(), nullptr);
#else
        unsetenv(std::string(name.begin(), name.end()).c_str());
#endif
    }
};

// The expansion as a size query and a call with a buffer of that size give
// it, or the text itself when the query fails.
std::wstring sizedExpansion(const std::wstring& text) {
#ifdef _WIN32
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring buffer(size, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
    if (written == 0 || written > size) return text;
    return std::wstring(buffer.c_str());
#else
    return platform::expandEnvironmentStrings(text).value_or(text);
#endif
}

TEST_F(EnvironmentReferences, AreReplacedWhereTheVariableExistsAndKeptWhereNot) {
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_A", L"alpha"));
    std::wstring text = L"-Dx=%QZ_TEST_A%\\%QZ_TEST_MISSING%;%QZ_TEST_A%";
    expandEnvironmentVariables(text);
    EXPECT_EQ(text, L"-Dx=alpha\\%QZ_TEST_MISSING%;alpha");
}

TEST_F(EnvironmentReferences, TextWithoutReferencesStaysAsItIs) {
    std::wstring text = L"a;b;;100% sure";
    expandEnvironmentVariables(text);
    EXPECT_EQ(text, L"a;b;;100% sure");
    std::wstring empty;
    expandEnvironmentVariables(empty);
    EXPECT_EQ(empty, L"");
}

TEST_F(EnvironmentReferences, AValueIsNotExpandedASecondTime) {
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_A", L"%QZ_TEST_B%;x"));
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_B", L"beta"));
    std::wstring text = L"%QZ_TEST_A%;%QZ_TEST_B%";
    expandEnvironmentVariables(text);
    EXPECT_EQ(text, L"%QZ_TEST_B%;x;beta");
}

TEST_F(EnvironmentReferences, ALongClassPathIsExpandedWhole) {
    // The platform call handles at most 32767 characters at a time; a class
    // path of many jars is far longer and must come back complete.
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_A", L"C:\\apps\\viewer"));
    std::wstring text;
    std::wstring expected;
    for (int i = 0; i < 4000; ++i) {
        text += L"%QZ_TEST_A%\\lib\\library-" + std::to_wstring(i) + L".jar;";
        expected += L"C:\\apps\\viewer\\lib\\library-" + std::to_wstring(i) + L".jar;";
    }
    text += L"%QZ_TEST_A%";
    expected += L"C:\\apps\\viewer";
    ASSERT_GT(expected.size(), 100000u);
    expandEnvironmentVariables(text);
    EXPECT_EQ(text, expected);
}

TEST_F(EnvironmentReferences, ALongValueIsInsertedWhole) {
    const std::wstring value(20000, L'v');
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_LONG", value));
    std::wstring text = L"%QZ_TEST_LONG%;%QZ_TEST_LONG%;%QZ_TEST_LONG%";
    expandEnvironmentVariables(text);
    EXPECT_EQ(text, value + L';' + value + L';' + value);
}

TEST_F(EnvironmentReferences, PiecesAroundThePlatformLimitGiveWhatTheSizedCallGives) {
    // One call into a guessed buffer, or a size query first: the same text
    // for expansions below, at and beyond the platform's 32767 characters.
    for (const std::size_t length : {100u, 16000u, 16383u, 16384u, 20000u, 40000u}) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_LONG", std::wstring(length, L'v')));
        std::wstring text = L"-Dx=%QZ_TEST_LONG%%QZ_TEST_LONG%";
        std::wstring direct = text;
        expandEnvironmentVariables(text);
        EXPECT_EQ(text, sizedExpansion(direct));
    }
}

TEST_F(EnvironmentReferences, AReferenceMaySpanASemicolonInsideAPair) {
    // "%;%" pairs up, so the ";" inside it does not end a piece; the
    // reference names no variable and stays.
    ASSERT_TRUE(platform::setEnvironmentVariable(L"QZ_TEST_A", L"alpha"));
    std::wstring text = L"x%;%QZ_TEST_A%";
    expandEnvironmentVariables(text);
    std::wstring whole = L"x%;%QZ_TEST_A%";
    whole = platform::expandEnvironmentStrings(whole).value_or(whole);
    EXPECT_EQ(text, whole);
}

} // namespace
