// The launch record: how a line is written, when a record is open at all,
// and that a file that cannot be written is given up without a trace.
#include "core/launch_record.h"
#include "platform/environment.h"
#include "platform/text.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using RuntimeParts = std::array<std::int32_t, 4>;

// The facts of a line as the record writes them, after the stamp.
std::string factsOf(std::initializer_list<RecordFact> facts) {
    // The seconds 12.34 are written as "12.3". The text returned keeps the space ahead of the
    // first fact, so expected strings begin with one, as in " value=...".
    const std::string line = formatRecordLine(12.34, "topic", facts);
    const std::string start = "12.3 topic:";
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    return line.substr(start.size());
}

// The bytes are read untranslated and getline removes just the LF, so the CR is still there to be
// checked and then taken off before the line is compared.
std::vector<std::string> linesOf(const std::wstring& path) {
    std::istringstream text(portable::readBytes(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // The test for an empty line comes first because back() must not be called on an empty
        // string.
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "every line ends with CR LF: " << line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// What follows the stamp: "<digits>.<digit> ".
std::string withoutStamp(const std::string& line) {
    // Without a space the check fails but the helper goes on: substr(0, npos) takes the whole
    // line, and npos + 1 is 0, so the whole line is returned as well.
    const auto space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << line;
    const std::string stamp = line.substr(0, space);
    EXPECT_EQ(stamp.find_first_not_of("0123456789."), std::string::npos) << line;
    // For "12.3" the size is 4 and the point is at 2, which leaves 2: the point and one digit.
    EXPECT_EQ(stamp.size() - stamp.find('.'), 2u) << "one decimal: " << line;
    return line.substr(space + 1);
}

// The text is a std::wstring and not a pointer so that a case can hold a NUL character. The
// expected text is the UTF-8 bytes, quotes included.
struct TextCase {
    const char* name;
    std::wstring text;
    std::string written;
};

class RecordedText : public testing::TestWithParam<TextCase> {};

TEST_P(RecordedText, StaysOnItsLineAndReadsBackAsItWas) {
    EXPECT_EQ(factsOf({{"value", GetParam().text}}), " value=" + GetParam().written);
}

// The Nul case passes its length, 3, since a string built from the pointer alone would end after
// "a". The literal is split after \x9F because the "e" that follows would otherwise be read as
// another hex digit. The last argument names each test after its case, so the names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordedText,
    testing::Values(TextCase{"Plain", L"C:\\Program Files\\App\\app.jar", "\"C:\\Program Files\\App\\app.jar\""},
                    TextCase{"Empty", L"", "\"\""},
                    // Backslashes stay as Windows paths hold them; a quote
                    // is doubled, so the value's end is never in doubt.
                    TextCase{"Quotes", L"-Dtitle=\"My App\"", "\"-Dtitle=\"\"My App\"\"\""},
                    TextCase{"LineBreaksAndTabs", L"a\r\nb\tc", "\"a<U+000D><U+000A>b<U+0009>c\""},
                    TextCase{"Nul", std::wstring(L"a\0b", 3), "\"a<U+0000>b\""},
                    TextCase{"BeyondAscii", L"Gr\u00FC\u00DFe \u65E5\u672C", "\"Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\""},
                    TextCase{"BeyondTheBmp", std::wstring(L"\U0001F600"), "\"\xF0\x9F\x98\x80\""},
                    // Not UTF-16 any more: shown as its value.
                    TextCase{"UnpairedSurrogate", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x",
                             "\"<U+D800>x\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFacts, WordsNumbersAndVersionsStandBare) {
    const std::array<std::int32_t, 4> version{1, 8, 0, 181};
    // Narrow words are written without quotes, unlike the wide texts above. The bytes value is
    // 2^64 - 1, which would come out as -1 if it passed through a signed type.
    EXPECT_EQ(factsOf({{"reason", "outside-bounds"}, {"found", true}, {"dialog", false}, {"code", -1},
                       {"bytes", std::uint64_t{18446744073709551615u}}, {"version", version}}),
              " reason=outside-bounds found=yes dialog=no code=-1 bytes=18446744073709551615 version=1.8.0.181");
}

TEST(RecordFacts, WithheldAndEmbeddedValuesAreNotWritten) {
    EXPECT_EQ(factsOf({RecordFact::withheld("value", "(set)"), RecordFact::setting("text", L"-Dkey=secret", true),
                       RecordFact::setting("shown", L"-Dx=1", false)}),
              " value=(set) text=(embedded) shown=\"-Dx=1\"");
    // An empty text becomes the bare word none. The home ends in a backslash right before the
    // closing quote, which shows that a backslash does not escape the quote.
    EXPECT_EQ(factsOf({RecordFact::orNone("library", L""), RecordFact::orNone("home", L"C:\\jre\\")}),
              " library=none home=\"C:\\jre\\\"");
}

// A marked value is withheld whatever its kind, and so is whatever is made
// of it; an unmarked one is written as it is.
TEST(RecordFacts, MarkedValuesAndWhatIsMadeOfThemAreWithheld) {
    // The second argument is the mark; left out, as on the next line, the value is unmarked.
    const Marked<std::wstring> embedded(L"C:\\hidden\\jre", true);
    const Marked<std::wstring> shown(L"C:\\jre");
    const auto library = [](const std::wstring& home) { return home + L"\\bin\\server\\jvm.dll"; };
    // map() carries the mark over to its result, and madeOf() marks its value as soon as one of
    // the sources is marked: here shown is not, but embedded is.
    EXPECT_EQ(factsOf({{"home", embedded},
                       {"library", embedded.map(library)},
                       {"also", madeOf(std::wstring(L"x"), shown, embedded)}}),
              " home=(embedded) library=(embedded) also=(embedded)");
    EXPECT_EQ(factsOf({{"home", shown}, {"library", shown.map(library)}, {"made", madeOf(std::wstring(L"x"), shown)}}),
              " home=\"C:\\jre\" library=\"C:\\jre\\bin\\server\\jvm.dll\" made=\"x\"");
    const Marked<RuntimeParts> bound(RuntimeParts{1, 8, 0, 181}, true);
    // In Marked(true, true) the first argument is the value and the second the mark.
    EXPECT_EQ(factsOf({{"flag", Marked(true, true)}, {"bytes", Marked<std::int64_t>(2097152, true)}, {"minimum", bound},
                       {"word", Marked("server", true)}}),
              " flag=(embedded) bytes=(embedded) minimum=(embedded) word=(embedded)");
    EXPECT_EQ(factsOf({{"flag", Marked(true)}, {"bytes", Marked<std::int64_t>(2097152)},
                       {"minimum", Marked(RuntimeParts{1, 8, 0, 181})}, {"word", Marked("server")}}),
              " flag=yes bytes=2097152 minimum=1.8.0.181 word=server");
    // withheldIf(true) replaces a fact that already holds its text; withheldIf(false) leaves it as
    // it was.
    EXPECT_EQ(factsOf({RecordFact::ansi("text", "-Xss2m").withheldIf(true),
                       RecordFact("reason", "service").withheldIf(false)}),
              " text=(embedded) reason=service");
}

TEST(RecordFacts, AnsiTextIsShownAsItsReceiverReadsIt) {
    const std::wstring text = L"-Dcity=K\u00F6ln";
    const std::string bytes = platform::toThreadAnsi(text);
    EXPECT_EQ(factsOf({RecordFact::ansi("text", bytes)}), " text=\"-Dcity=K\xC3\xB6ln\"");
}

class LaunchRecordFile : public testing::Test {
protected:
    // The folder must be declared before path, whose initialiser uses it; members are initialised
    // in the order of declaration.
    portable::TemporaryFolder folder{L"record"};
    const std::wstring path = folder / L"launch.log";
};

TEST_F(LaunchRecordFile, AppendsOneLinePerNoteToWhatTheFileHeld) {
    portable::writeBytes(path, "earlier line\r\n");
    LaunchRecord record;
    record.openFile(path);
    ASSERT_TRUE(record.enabled());
    record.note("launch", {{"process", 7}});
    record.note("exit", {{"code", 0}, {"reason", "main-returned"}});
    // The file is read while the record still exists, so a note has to be in the file by the time
    // note() returns.
    const auto lines = linesOf(path);
    // This must stop the test, as the lines below index up to lines[2].
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_EQ(withoutStamp(lines[1]), "launch: process=7");
    EXPECT_EQ(withoutStamp(lines[2]), "exit: code=0 reason=main-returned");
}

TEST_F(LaunchRecordFile, ClosedRecordWritesNothing) {
    const LaunchRecord& closed = LaunchRecord::closed();
    EXPECT_FALSE(closed.enabled());
    closed.note("launch", {{"process", 7}});
}

TEST_F(LaunchRecordFile, FileThatCannotBeOpenedLeavesTheRecordClosed) {
    LaunchRecord inMissingFolder;
    inMissingFolder.openFile(folder / L"missing\\launch.log");
    EXPECT_FALSE(inMissingFolder.enabled());
    LaunchRecord onAFolder;
    // Here the path exists but is a folder, the second way for opening to fail.
    onAFolder.openFile(folder.path());
    EXPECT_FALSE(onAFolder.enabled());
    inMissingFolder.note("launch");
    EXPECT_FALSE(portable::exists(folder / L"missing")) << "no folder is made for it";
}

class RecordVariable : public LaunchRecordFile {
protected:
    // Runs even when an ASSERT ends a test early, so the variable can't leak into the next test.
    // The result is dropped because the variable is usually gone already.
    void TearDown() override { (void)platform::removeEnvironmentVariable(kLaunchRecordVariable); }
};

TEST_F(RecordVariable, NamesTheFileAndIsGoneOnceRead) {
    ASSERT_TRUE(platform::setEnvironmentVariable(kLaunchRecordVariable, path));
    LaunchRecord record;
    record.openFromEnvironment();
    EXPECT_TRUE(record.enabled());
    EXPECT_FALSE(platform::environmentVariable(kLaunchRecordVariable).has_value())
        << "the VM, the application and child processes must not see it";
    record.note("launch");
    EXPECT_EQ(linesOf(path).size(), 1u);
}

TEST_F(RecordVariable, EmptyOrAbsentOpensNothing) {
    // This half relies on the variable not being set in the environment the tests are started
    // from.
    LaunchRecord absent;
    absent.openFromEnvironment();
    EXPECT_FALSE(absent.enabled());

    ASSERT_TRUE(platform::setEnvironmentVariable(kLaunchRecordVariable, L""));
    LaunchRecord empty;
    empty.openFromEnvironment();
    EXPECT_FALSE(empty.enabled());
    // An empty value opens no file, yet the variable is still removed.
    EXPECT_FALSE(platform::environmentVariable(kLaunchRecordVariable).has_value());
}

} // namespace
