// The test JVM's script and record text: what a test writes is what the
// library reads, every UTF-16 text survives a field, and lines the library
// cannot understand are named.
#include "support/test_runtime.h"
#include "testjvm/record_text.h"
#include "testjvm/script.h"

#include <gtest/gtest.h>

namespace {

// Two text formats are pinned down here: the script a test writes for the test JVM, and the record
// that JVM leaves behind. A Script goes through formatScript and back through parseScript, which
// collects the lines it cannot use in errors and goes on instead of stopping. Record fields go
// through escapeField and unescapeField, each compared with fixed text so that matching mistakes
// in both cannot cancel out. The last test feeds record lines to parseRuntimeRecord and asks the
// result for events, arguments and printed text.
TEST(TestJvmScript, WhatIsWrittenIsReadBack) {
    testjvm::Script script;
    // The values differ from the defaults wherever the next test shows one, for example -4 against
    // 0 here, so a setting lost on the way would not compare equal.
    script.createResult = -4;
    script.defaultStackSize = 0;
    script.detachResult = -2;
    script.unexpected = testjvm::UnexpectedCallMode::Fail;
    script.mainClass = L"org/\u00E4cme/Start";
    script.hasMain = false;
    script.initialiserThrows = true;
    script.kind = testjvm::MainKind::JavaFx;
    script.helper = testjvm::HelperMode::ExitOnFailure;
    script.mainModule = L"org.\u00E4cme.app";
    script.moduleNamesMainClass = false;
    script.jarNamesMainClass = false;
    // The format is one setting a line, so a raw newline here would cut the text in two; it has to
    // come back from an escaped form.
    script.printToOut = L"line one\nline\ttwo \\ three";
    script.printToErr = L"\u4E2D";
    script.threadMilliseconds = 0;
    script.end = testjvm::MainEnd::Exit;
    script.exitCode = -2147483647 - 1;
    script.stackTrace = L"java.lang.Error: \U0001D11E\n\tat A.main(A.java)";
    script.secondary = testjvm::SecondaryForm::Both;
    script.secondaryResult = 2147483647;
    script.createHold = L"Local\\hold create \u00E9";
    // The value holds an '=' itself, so the name must end at the first one in the line.
    script.mainHold = L"Local\\hold=main";
    script.echoInput = true;
    script.secondaryPrint = L"served \u00E9";
    script.passesConsoleControl = true;

    const testjvm::Script read = testjvm::parseScript(testjvm::formatScript(script));
    EXPECT_TRUE(read.errors.empty());
    EXPECT_EQ(read.createResult, script.createResult);
    EXPECT_EQ(read.defaultStackSize, script.defaultStackSize);
    EXPECT_EQ(read.detachResult, script.detachResult);
    EXPECT_EQ(read.unexpected, script.unexpected);
    EXPECT_EQ(read.mainClass, script.mainClass);
    EXPECT_EQ(read.hasMain, script.hasMain);
    EXPECT_EQ(read.initialiserThrows, script.initialiserThrows);
    EXPECT_EQ(read.kind, script.kind);
    EXPECT_EQ(read.helper, script.helper);
    EXPECT_EQ(read.mainModule, script.mainModule);
    EXPECT_EQ(read.moduleNamesMainClass, script.moduleNamesMainClass);
    EXPECT_EQ(read.jarNamesMainClass, script.jarNamesMainClass);
    EXPECT_EQ(read.printToOut, script.printToOut);
    EXPECT_EQ(read.printToErr, script.printToErr);
    EXPECT_EQ(read.threadMilliseconds, script.threadMilliseconds);
    EXPECT_EQ(read.end, script.end);
    EXPECT_EQ(read.exitCode, script.exitCode);
    EXPECT_EQ(read.stackTrace, script.stackTrace);
    EXPECT_EQ(read.secondary, script.secondary);
    EXPECT_EQ(read.secondaryResult, script.secondaryResult);
    EXPECT_EQ(read.createHold, script.createHold);
    EXPECT_EQ(read.mainHold, script.mainHold);
    EXPECT_EQ(read.echoInput, script.echoInput);
    EXPECT_EQ(read.secondaryPrint, script.secondaryPrint);
    EXPECT_EQ(read.passesConsoleControl, script.passesConsoleControl);
}

TEST(TestJvmScript, AnEmptyScriptMeansTheDefaults) {
    const testjvm::Script read = testjvm::parseScript("# nothing\r\n\r\n");
    EXPECT_TRUE(read.errors.empty());
    EXPECT_EQ(read.createResult, 0);
    EXPECT_EQ(read.defaultStackSize, 1048576);
    EXPECT_TRUE(read.mainClass.empty());
    EXPECT_EQ(read.threadMilliseconds, -1);
    EXPECT_EQ(read.unexpected, testjvm::UnexpectedCallMode::ExitProcess);
}

TEST(TestJvmScript, LinesItCannotUseAreNamed) {
    // One fault per line: a character after the number, a word in the wrong case, an unknown name,
    // no '=', and a number above 2147483647.
    const testjvm::Script read =
        testjvm::parseScript("create.result=-4x\nmain.end=Return\nsecret=1\njust words\nmain.exit=99999999999\n");
    ASSERT_EQ(read.errors.size(), 5u);
    EXPECT_EQ(read.errors[0], L"not understood: create.result=-4x");
    EXPECT_EQ(read.errors[1], L"not understood: main.end=Return") << "words are exact";
    EXPECT_EQ(read.errors[2], L"not understood: secret=1");
    EXPECT_EQ(read.errors[3], L"no '=' in: just words");
    EXPECT_EQ(read.errors[4], L"not understood: main.exit=99999999999");
    EXPECT_EQ(read.createResult, 0) << "a bad value leaves the default";
}

struct FieldCase {
    std::wstring text;
    std::string field;
};

class RecordField : public testing::TestWithParam<FieldCase> {};

TEST_P(RecordField, EscapesOnlyWhatALineCannotHoldAndReadsBackEveryUnit) {
    EXPECT_EQ(testjvm::escapeField(GetParam().text), GetParam().field);
    EXPECT_EQ(testjvm::unescapeField(GetParam().field), GetParam().text);
    // A tab separates fields and a newline ends an event, so either one left raw would break the
    // record apart.
    EXPECT_EQ(testjvm::escapeField(GetParam().text).find('\t'), std::string::npos);
    EXPECT_EQ(testjvm::escapeField(GetParam().text).find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RecordField,
    testing::Values(FieldCase{L"", ""}, FieldCase{L"plain", "plain"}, FieldCase{L"a\tb\nc\rd", "a\\tb\\nc\\rd"},
                    FieldCase{L"C:\\dir\\", "C:\\\\dir\\\\"}, FieldCase{L"\\N", "\\\\N"},
                    FieldCase{L"\u00FC\u4E2D", "\xC3\xBC\xE4\xB8\xAD"},
                    FieldCase{L"\U0001D11E", "\xF0\x9D\x84\x9E"},
                    FieldCase{std::wstring(1, L'\xD800') + L"x", "\\uD800x"},  // a lone surrogate
                    FieldCase{std::wstring(1, L'\xDC00'), "\\uDC00"},
                    FieldCase{std::wstring(1, L'\0') + L"\x1F\x7F", "\\u0000\\u001F\\u007F"}));

TEST(RuntimeRecordText, ParsesEventsNullFieldsAndIgnoresAnUnfinishedLine) {
    const auto record = testsupport::parseRuntimeRecord(
        "1\t0.5\t36\tload\tC:\\\\jre\\\\jvm.dll\t12\n"
        "2\t1.250\t40\tmain\t3\ta b\t\\N\t\n"
        "3\t2.0\t40\tprint\tstderr\tx\\r\\n\n"
        "4\t2.5\t40\tunfinis");
    ASSERT_EQ(record.events().size(), 3u);
    EXPECT_EQ(record.loadingThread(), 36u);
    EXPECT_EQ(record.first("load")->field(0), L"C:\\jre\\jvm.dll");
    EXPECT_DOUBLE_EQ(record.first("main")->milliseconds, 1.25);
    // The first field of the main line, 3, is the count and no argument. After it come a b, the
    // null marker, and an empty text between the last tab and the newline.
    const std::vector<std::optional<std::wstring>> arguments = {L"a b", std::nullopt, L""};
    EXPECT_EQ(record.mainArguments(), arguments);
    EXPECT_EQ(record.printed(L"stderr"), L"x\r\n");
    EXPECT_EQ(record.names(), (std::vector<std::string>{"load", "main", "print"}));
}

} // namespace
