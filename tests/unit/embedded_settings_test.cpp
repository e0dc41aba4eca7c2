// The parser of the embedded settings text and the lookup in its table.
#include "config/embedded_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// Both sides of a comparison are brought to this form: a section's name and its pairs, in order. A
// vector of these keeps two sections of one name apart and a repeated key twice, where a map would
// merge them and hide what the parser did.
struct ExpectedSection {
    std::wstring name;
    Entries entries;
};

std::string printable(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        // The cast gives %X the unsigned value it takes, whatever the width and sign of wchar_t on
        // the platform.
        const auto code = static_cast<std::uint32_t>(c);
        if (code >= 32 && code < 127) {
            out += static_cast<char>(code);
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
            out += escaped;
        }
    }
    return out;
}

// Turns a table into text, so that a mismatch shows as two readable strings. Section S with k=v
// becomes "[S] <k> = <v>" and a line feed; the angle brackets show blanks left at either end of a
// key or value.
std::string describe(const std::vector<ExpectedSection>& sections) {
    std::string out;
    for (const auto& section : sections) {
        out.append("[").append(printable(section.name)).append("]");
        for (const auto& [key, value] : section.entries)
            out.append(" <").append(printable(key)).append("> = <").append(printable(value)).append(">");
        out.append("\n");
    }
    // Written sections start with "[", so this text cannot be mistaken for one of them.
    return out.empty() ? "(no sections)\n" : out;
}

// Copies the sections in the order the table holds them, without sorting or merging, so that
// describe can take the parsed and the expected side alike.
std::vector<ExpectedSection> tableOf(const EmbeddedSettings& table) {
    std::vector<ExpectedSection> sections;
    for (const auto& section : table.sections()) sections.push_back({section.name, section.entries});
    return sections;
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// An empty expected list means that the text yields no section at all.
struct ParseCase {
    const char* name;
    std::wstring text;
    std::vector<ExpectedSection> expected;
};

// Each row pins one rule. In "[S]\nk=v\r\n" the line runs to the CR LF and so ends in "v", not
// "]": it is no header, and as a pair it stands before any section, which leaves nothing. A second
// byte-order mark does the same, being a character above 32 ahead of the "[".
const std::vector<ParseCase> kParseCases = {
    {"EmptyText", L"", {}},
    {"SectionsAndKeysInOrder",
     L"[Java Runtime Environment]\r\nMain Class=com.acme.Start\r\nMinimum Version=11\r\n[Class Path]\r\nClass Path=lib\\*.jar\r\n",
     {{L"Java Runtime Environment", {{L"Main Class", L"com.acme.Start"}, {L"Minimum Version", L"11"}}},
      {L"Class Path", {{L"Class Path", L"lib\\*.jar"}}}}},
    {"LastLineWithoutLineEnd", L"[S]\r\nk=v", {{L"S", {{L"k", L"v"}}}}},
    {"EmptyLinesAreSkipped", L"\r\n\r\n[S]\r\n\r\nk=v\r\n\r\n", {{L"S", {{L"k", L"v"}}}}},
    // White space around key and value goes; inside them it stays.
    {"KeyAndValueTrimmed", L"[S]\r\n Main Class = com/acme/Start \r\n\tName\t=\t a  b \t\r\n",
     {{L"S", {{L"Main Class", L"com/acme/Start"}, {L"Name", L"a  b"}}}}},
    {"FirstEqualsSignParts", L"[S]\r\na=b=c\r\n=v\r\nk=\r\nx==\r\n",
     {{L"S", {{L"a", L"b=c"}, {L"", L"v"}, {L"k", L""}, {L"x", L"="}}}}},
    {"LineWithoutEqualsSignIgnored", L"[S]\r\njust text\r\n   \r\nk=v\r\n", {{L"S", {{L"k", L"v"}}}}},
    {"LinesBeforeTheFirstSectionIgnored", L"k=v\r\nx=1\r\n[S]\r\ny=2\r\n", {{L"S", {{L"y", L"2"}}}}},
    // No comments, quotes or escapes.
    {"NoCommentsNoQuotes", L"[S]\r\n;x=1\r\n#y=2\r\nq=\"quoted\"\r\ne=a\\nb\r\n",
     {{L"S", {{L";x", L"1"}, {L"#y", L"2"}, {L"q", L"\"quoted\""}, {L"e", L"a\\nb"}}}}},
    // Appending never merges.
    {"SectionTwiceAndKeyTwiceKept", L"[S]\r\nk=1\r\nk=2\r\n[T]\r\n[S]\r\nk=3\r\n",
     {{L"S", {{L"k", L"1"}, {L"k", L"2"}}}, {L"T", {}}, {L"S", {{L"k", L"3"}}}}},
    // Section headers: the first character above 32 is "[" and the last "]".
    {"HeaderNameKeptAsWritten", L"  \t[ Java Runtime Environment ]\t \r\n", {{L" Java Runtime Environment ", {}}}},
    {"HeaderAmongControlCharacters", L"\x01\x1F[S]\x1F\x01\r\nk=v\r\n", {{L"S", {{L"k", L"v"}}}}},
    {"HeaderFromFirstToLastBracket", L"[a]b]\r\n[[c]]\r\n[]\r\n", {{L"a]b", {}}, {L"[c]", {}}, {L"", {}}}},
    {"TextAfterTheBracketIsNoHeader", L"[S]\r\n[T] x=1\r\n[U\r\n[\r\n", {{L"S", {{L"[T] x", L"1"}}}}},
    {"HeaderCaseKept", L"[application]\r\nmain class=x\r\n", {{L"application", {{L"main class", L"x"}}}}},
    // Lines end only at CR LF.
    {"BareLineFeedsFormOneLine", L"[S]\nk=v\r\n", {}},
    {"ValueRunsOverBareLineFeeds", L"[S]\r\na=1\nb=2\r\nc=3\r\n", {{L"S", {{L"a", L"1\nb=2"}, {L"c", L"3"}}}}},
    {"ValueRunsOverBareCarriageReturns", L"[S]\r\na=1\rb=2\r\n", {{L"S", {{L"a", L"1\rb=2"}}}}},
    {"LineFeedsAtTheEndOfAValueTrimmed", L"[S]\r\na=1\n\n\r\n", {{L"S", {{L"a", L"1"}}}}},
    // The byte-order mark: one, at the start of the text only.
    {"ByteOrderMarkDropped", L"\uFEFF[S]\r\nk=v\r\n", {{L"S", {{L"k", L"v"}}}}},
    {"ByteOrderMarkAloneOnTheFirstLine", L"\uFEFF\r\n[S]\r\n", {{L"S", {}}}},
    {"SecondByteOrderMarkStays", L"\uFEFF\uFEFF[S]\r\nk=v\r\n", {}},
    {"ByteOrderMarkLaterIsText", L"[S]\r\n\uFEFFk=v\r\n", {{L"S", {{L"\uFEFFk", L"v"}}}}},
};

class ParseEmbeddedSettings : public testing::TestWithParam<ParseCase> {};

// Compares the described forms, so order, repeats and empty sections count as much as the values
// do.
TEST_P(ParseEmbeddedSettings, GivesTheTable) {
    const auto& c = GetParam();
    EXPECT_EQ(describe(tableOf(parseEmbeddedSettings(c.text))), describe(c.expected)) << "text: " << printable(c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseEmbeddedSettings, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty expected value stands for a section or key that is not found; the lookup returns the
// same for a key whose value is empty.
struct LookupCase {
    std::wstring section;
    std::wstring key;
    std::wstring expected;
};

// The lookup stops at the first section of the name. Error File stands only in the second
// [Application], so it is not found, and Cmd gives -a, not -b. Case and a trailing blank in the
// asked name count too.
TEST(EmbeddedValue, FirstSectionAndFirstKeyExactlyAsWritten) {
    const EmbeddedSettings table = parseEmbeddedSettings(
        L"[Application]\r\nFailure Check=Yes\r\nFailure Check=No\r\nCmd=-a\r\n"
        L"[application]\r\nOutput File=lower.log\r\n"
        L"[Java Runtime Environment]\r\nMain Class=com/acme/Start\r\n"
        L"[Application]\r\nCmd=-b\r\nError File=second.log\r\n");
    const std::vector<LookupCase> cases = {
        {L"Application", L"Failure Check", L"Yes"},  // a key twice: the first counts
        {L"Application", L"Cmd", L"-a"},
        {L"Application", L"Error File", L""},        // only under the second [Application]
        {L"Application", L"Output File", L""},       // only under [application]
        {L"application", L"Output File", L"lower.log"},
        {L"APPLICATION", L"Cmd", L""},
        {L"Java Runtime Environment", L"Main Class", L"com/acme/Start"},
        {L"Java Runtime Environment", L"main class", L""},
        {L"Java Runtime Environment", L"Main Class ", L""},
        {L"Display", L"Splash Screen", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.embeddedValue(c.section, c.key), c.expected)
            << printable(c.section) << " / " << printable(c.key);
}

// A lookup in a table without sections has to answer with an empty value, not fail.
TEST(EmbeddedValue, EmptyTableGivesEmptyValues) {
    const EmbeddedSettings table = parseEmbeddedSettings(L"");
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.embeddedValue(L"Application", L"Cmd"), L"");
}

} // namespace
