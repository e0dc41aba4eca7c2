/*
 * Checks how message templates are filled: "%s" takes the next text and "%d" the number, matched
 * by kind, so their order in the template is free. Arguments are inserted as they are, and a
 * placeholder with nothing left to fill it becomes empty.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatMessage, FillsTextAndNumberInOrder) {
    EXPECT_EQ(formatMessage(L"Windows exception: %s (errno = %d).\n", L"failed to get the module path", 5),
              L"Windows exception: failed to get the module path (errno = 5).\n");
    EXPECT_EQ(formatMessage(L"Failed to load Java VM library: %s (errno = %d).\n", L"C:\\j\\jvm.dll", -193),
              L"Failed to load Java VM library: C:\\j\\jvm.dll (errno = -193).\n");
}

TEST(FormatMessage, TwoTexts) {
    EXPECT_EQ(formatMessage(L"JNI exception: %s\nReason: %s.\n", L"failed to create the Java VM", L"not enough memory"),
              L"JNI exception: failed to create the Java VM\nReason: not enough memory.\n");
    EXPECT_EQ(formatMessage(L"version between %s and %s", L"1.8", L"11.0"), L"version between 1.8 and 11.0");
}

TEST(FormatMessage, NumbersAreSigned32Bit) {
    // The empty text leaves just the space ahead of the number.
    EXPECT_EQ(formatMessage(L"%s %d", L"", INT32_MIN), L" -2147483648");
    // A text with no "%s" to take it is ignored.
    EXPECT_EQ(formatMessage(L"%d", L"x", 2147483647), L"2147483647");
}

TEST(FormatMessage, TextIsInsertedVerbatim) {
    // A "%" inside an argument is not read as a placeholder.
    EXPECT_EQ(formatMessage(L"Could not find the main class %s.\n", L"a%sb%d"),
              L"Could not find the main class a%sb%d.\n");
}

TEST(FormatMessage, ANumberMayComeBeforeTheText) {
    // Translations keep the placeholders but may reorder them.
    EXPECT_EQ(formatMessage(L"(%d) %s", L"text", 42), L"(42) text");
}

TEST(FormatMessage, MissingArgumentsAndUnknownSequences) {
    EXPECT_EQ(formatMessage(L"%s and %s", L"one"), L"one and ");
    EXPECT_EQ(formatMessage(L"%d %d", L"", 1), L"1 ");
    // "%%" becomes a single "%", while the unknown "%x" and a lone "%" at the end are kept as
    // written.
    EXPECT_EQ(formatMessage(L"100%% %x %", L"unused"), L"100% %x %");
    EXPECT_EQ(formatMessage(L"", L"x"), L"");
}

} // namespace
