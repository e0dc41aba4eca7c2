// The settings stores over real files: on Windows through the platform's
// profile functions, on the host through the reader and writer that stand in
// for them.
#include "config/settings_file.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Writes small settings files into a temporary folder and reads them through the settings stores,
// in many tests as ANSI and as UTF-16 in turn. A test calls write, opens a store on the returned
// path, and may write again behind the store's back or through it. ProfileSettingsFile keeps an
// index of sections and keys to skip needless reads, so several tests look for a value that a
// stale or cut index would lose. The layered store puts embedded values and the sections whose
// names end in "+" behind the file's own, and its reads are also checked in the launch record.
const std::wstring kNonAscii = L"Gr\u00FC\u00DFe aus K\u00F6ln \u00E9t\u00E9";  // held by the ANSI code page too
// The UTF-8 test near the end spells out the same characters as bytes, so the two have to change
// together.
const std::wstring kNonAnsi = L"\u65E5\u672C \u0416 \u2713";                    // UTF-16 only

enum class Encoding { Ansi, Utf16 };

// ANSI text goes through the thread's code page, so characters outside it do not survive; kNonAnsi
// is for UTF-16 files.
std::string encoded(const std::wstring& text, Encoding encoding) {
    return encoding == Encoding::Ansi ? platform::toThreadAnsi(text) : portable::utf16FileBytes(text);
}

class SettingsFileTest : public testing::Test {
protected:
    // Replaces an earlier file of the same name, which lets a test change a file under an open
    // store.
    std::wstring write(const std::wstring& name, const std::wstring& text, Encoding encoding = Encoding::Ansi) {
        const std::wstring path = folder / name;
        portable::writeBytes(path, encoded(text, encoding));
        return path;
    }
    // gtest builds a new fixture object for each test, and with it a new TemporaryFolder.
    portable::TemporaryFolder folder{L"settings"};
};

// The base already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in Test a second time.
class EitherEncoding : public SettingsFileTest, public testing::WithParamInterface<Encoding> {};

// Names are matched in any case but values keep their case. A lookup that finds nothing gives an
// empty string, not an error.
TEST_P(EitherEncoding, ReadsValuesWithNamesMatchedWithoutRegardToCase) {
    const std::wstring path = write(L"app.ini",
                                    L"[Java Runtime Environment]\r\n"
                                    L"Main Class=com.acme.Start\r\n"
                                    L"JRE Path=C:\\Program Files\\Java\\" + kNonAscii + L"\r\n"
                                    L"[Application]\r\n"
                                    L"Failure Check=Yes\r\n",
                                    GetParam());
    const ProfileSettingsFile file(path);
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"com.acme.Start");
    EXPECT_EQ(file.readValue(L"JAVA RUNTIME ENVIRONMENT", L"main class"), L"com.acme.Start");
    EXPECT_EQ(file.readValue(L"java runtime environment", L"JRE PATH"), L"C:\\Program Files\\Java\\" + kNonAscii);
    EXPECT_EQ(file.readValue(L"application", L"FAILURE CHECK"), L"Yes");
    // A key of another section, a missing section and a missing key.
    EXPECT_EQ(file.readValue(L"Application", L"Main Class"), L"");
    EXPECT_EQ(file.readValue(L"Display", L"Splash Screen"), L"");
    EXPECT_EQ(file.readValue(L"Application", L"Pair Product"), L"");
}

// A 256-character buffer holds 255 characters and the terminator. A value of 255 therefore fits
// exactly, while 256 is the first that needs a larger buffer.
TEST_P(EitherEncoding, ValuesOfAnyLengthAreReadWhole) {
    // Around the first buffer of 256 characters and its doublings, and far
    // beyond them.
    for (const std::size_t length : {255u, 256u, 300u, 511u, 512u, 100000u}) {
        std::wstring value;
        // The running alphabet makes a lost or repeated stretch visible, and the Z set afterwards
        // shows that the very last character arrived.
        for (std::size_t i = 0; i < length; ++i) value += static_cast<wchar_t>(L'a' + i % 26);
        value.back() = L'Z';
        const std::wstring path = write(L"long.ini", L"[Class Path]\r\nClass Path=" + value + L"\r\n", GetParam());
        EXPECT_EQ(ProfileSettingsFile(path).readValue(L"Class Path", L"Class Path"), value) << length << " characters";
    }
}

TEST_P(EitherEncoding, AValueAsLongAsTheFileAllowsAndOneThatGrewAfterTheFirstRead) {
    // The store sizes its buffer from the file: a value that is nearly the
    // whole file, without a line end, fits; so does one written by another
    // program after the store had looked at the file.
    std::wstring value(5000, L'v');
    value.back() = L'Z';
    const std::wstring path = write(L"tight.ini", L"[S]\r\nK=" + value, GetParam());
    const ProfileSettingsFile file(path);
    EXPECT_EQ(file.readValue(L"S", L"K"), value);

    const std::wstring longer = value + std::wstring(100000, L'w') + L"Y";
    // Now 5000 + 100000 + 1 = 105001 characters, written without the store's knowledge, so a
    // buffer size remembered from the first read would cut the value.
    write(L"tight.ini", L"[S]\r\nK=" + longer + L"\r\n", GetParam());
    EXPECT_EQ(file.readValue(L"S", L"K"), longer);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EitherEncoding, testing::Values(Encoding::Ansi, Encoding::Utf16),
                         [](const auto& info) { return info.param == Encoding::Ansi ? "Ansi" : "Utf16"; });

// What the growing buffer relies on: a value cut to fit is reported with the
// buffer size minus one.
TEST_F(SettingsFileTest, ProfileFunctionReportsACutValueAsBufferSizeMinusOne) {
    const std::wstring path = write(L"cut.ini", L"[S]\r\nK=0123456789abcdefghij\r\n");
    wchar_t buffer[11];
    // The value has 20 characters; a buffer of 11 takes 10 and the terminator.
    EXPECT_EQ(platform::readProfileString(L"S", L"K", buffer, 11, path), 10u);
    EXPECT_EQ(std::wstring(buffer), L"0123456789");
    wchar_t whole[21];
    // A value that fits exactly also gives the size minus one, 20 for 21, so this result alone
    // cannot tell whole from cut and a reader has to try again with more room.
    EXPECT_EQ(platform::readProfileString(L"S", L"K", whole, 21, path), 20u);
    EXPECT_EQ(platform::readProfileString(L"S", L"K", whole, 22, path), 20u);
    EXPECT_EQ(std::wstring(whole), L"0123456789abcdefghij");
}

// The store skips the reads of keys the file plainly lacks: every value must
// still be exactly what the profile function itself gives, for files with
// duplicate sections and keys, names in other cases and with blanks, keys
// without "=", comments, quotes, names beyond ASCII, many keys, and after a
// write through the same store.
struct DirectReadCase {
    const char* name;
    std::wstring text;
};

// The texts come without expected values; the profile function supplies them when the test runs.
// U+0130 and U+212A matter because some case mappings turn them into the plain letters i and k, so
// that a name comparison of the store's own could disagree with the platform's.
const std::vector<DirectReadCase> kDirectReadCases = {
    {"Plain", L"[Java Runtime Environment]\r\nMain Class=a.B\r\nJRE Path=C:\\jre\r\n[Class Path]\r\nClass Path=x.jar\r\n"},
    {"CaseAndBlanks", L"[ java RUNTIME environment ]\r\n  main class =  a.B  \r\nJRE PATH\t=\tC:\\jre\r\n"},
    {"DuplicateSections", L"[Application]\r\nCmd=one\r\n[Class Path]\r\nClass Path=x.jar\r\n[application]\r\nFailure Check=Yes\r\nCmd=two\r\n"},
    {"DuplicateKeys", L"[Application]\r\nCmd=first\r\ncmd=second\r\nCMD=third\r\n"},
    {"KeysWithoutValueOrEquals", L"[Application]\r\nCmd\r\nFailure Check=\r\n=orphan\r\nPair Product = \r\n"},
    {"CommentsAndQuotes", L";[Application]\r\n[Application]\r\n;Cmd=commented\r\nCmd=\"quoted value\"\r\nOutput File='single'\r\n# Error File=hash\r\n"},
    {"BeyondAscii", L"[Appl\u0130cation]\r\nCmd=dotted\r\n[Application]\r\n\u212Amd=kelvin\r\nC\u00FCmd=umlaut\r\n"},
    {"NoSections", L"Cmd=outside\r\nMain Class=a.B\r\n"},
    {"EmptyFile", L""},
    {"Companions", L"[Application+]\r\nCmd=more\r\n[Java Runtime Environment+]\r\nVirtual Machine Parameters= -Dx=1\r\n"},
};

class DirectReads : public SettingsFileTest, public testing::WithParamInterface<DirectReadCase> {
protected:
    // Serves as the reference. 65536 characters are far more than a case's longest value, so
    // nothing is cut, and the returned length leaves out the terminator.
    static std::wstring directRead(const std::wstring& section, const std::wstring& key, const std::wstring& path) {
        std::vector<wchar_t> buffer(1 << 16);
        const auto length =
            platform::readProfileString(section, key, buffer.data(), static_cast<std::uint32_t>(buffer.size()), path);
        return std::wstring(buffer.data(), length);
    }
    // Asks for 11 sections times 15 keys, 165 pairs, a large part of them absent from the file: a
    // skipped read must give the same answer as a real one.
    void expectSameAsDirectReads(const ProfileSettingsFile& file) {
        for (const wchar_t* section : {L"Application", L"application", L"APPLICATION", L"Application+",
                                       L"Java Runtime Environment", L"java runtime environment",
                                       L"Java Runtime Environment+", L"Class Path", L"Display", L"Appl\u0130cation", L""})
            for (const wchar_t* key : {L"Cmd", L"cmd", L"Failure Check", L"Pair Product", L"Output File",
                                       L"Error File", L"# Error File", L"Main Class", L"main class", L"JRE Path",
                                       L"Class Path", L"Virtual Machine Parameters", L"C\u00FCmd", L"Kmd", L""})
                EXPECT_EQ(file.readValue(section, key), directRead(section, key, file.path()))
                    << platform::toThreadAnsi(std::wstring(L"[") + section + L"] " + key);
    }
};

TEST_P(DirectReads, EveryValueIsWhatTheProfileFunctionGives) {
    for (const Encoding encoding : {Encoding::Ansi, Encoding::Utf16}) {
        SCOPED_TRACE(encoding == Encoding::Ansi ? "ANSI" : "UTF-16");
        // The file is written anew for each encoding, so what the first round wrote does not reach
        // the second.
        ProfileSettingsFile file(write(L"direct.ini", GetParam().text, encoding));
        expectSameAsDirectReads(file);
        // The store notices what it writes itself.
        ASSERT_TRUE(file.writeValue(L"Application", L"Pair Product", L"C:\\pair.exe"));
        // None of the texts has a Display section, so this adds one. If the store kept its old
        // list, the later read would be skipped and come back empty.
        ASSERT_TRUE(file.writeValue(L"Display", L"Cmd", L"new"));
        expectSameAsDirectReads(file);
        EXPECT_EQ(file.readValue(L"Display", L"Cmd"), L"new");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DirectReads, testing::ValuesIn(kDirectReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, ManyKeysAreListedWhole) {
    std::wstring text = L"[Application]\r\n";
    for (int i = 0; i < 5000; ++i) text += L"Unused Key Number " + std::to_wstring(i) + L"=x\r\n";
    // Cmd stands behind 5000 other keys, so a key list cut at some buffer size would miss it and
    // the read would give nothing.
    text += L"Cmd=last\r\n";
    const ProfileSettingsFile file(write(L"many.ini", text));
    EXPECT_EQ(file.readValue(L"Application", L"Cmd"), L"last");
    // Numbers run from 0 to 4999; 5000 was never written.
    EXPECT_EQ(file.readValue(L"Application", L"Unused Key Number 4999"), L"x");
    EXPECT_EQ(file.readValue(L"Application", L"Unused Key Number 5000"), L"");
}

TEST_F(SettingsFileTest, Utf16FileHoldsWhatTheAnsiCodePageCannot) {
    const std::wstring path = write(L"app.ini", L"[Product Information]\r\nProduct Name=" + kNonAnsi + L"\r\n", Encoding::Utf16);
    EXPECT_EQ(ProfileSettingsFile(path).readValue(L"Product Information", L"Product Name"), kNonAnsi);
}

// A file that does not exist is no error for reading: values come back empty and the section list
// has no entries.
TEST_F(SettingsFileTest, MissingFileReadsEmpty) {
    const ProfileSettingsFile file(folder / L"absent.ini");
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"");
    EXPECT_TRUE(file.sectionNames().empty());
}

TEST_F(SettingsFileTest, BinaryFileReadsEmptyWithoutHarm) {
    std::string bytes;
    // 7919 is odd, so each stretch of 256 bytes holds every byte value once, zeros and line ends
    // included, and the content is the same on each run. The largest product, 69999 * 7919, is
    // about 554 million and fits an int.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7919) % 256);
    const std::wstring path = folder / L"binary.ini";
    portable::writeBytes(path, bytes);
    const ProfileSettingsFile file(path);
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"");
    EXPECT_EQ(portable::readBytes(path), bytes) << "reading changed the file";
}

TEST_F(SettingsFileTest, WrittenValuesReadBackUnchanged) {
    const std::wstring path = folder / L"new.ini";
    ProfileSettingsFile file(path);
    // The file does not exist yet; the first write creates it.
    EXPECT_TRUE(file.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\Java\\" + kNonAscii));
    EXPECT_TRUE(file.writeValue(L"Java Runtime Environment", L"Main Class", L"a.B"));
    EXPECT_TRUE(file.writeValue(L"Application", L"Cmd", L"-x=1 ;not a comment"));
    EXPECT_TRUE(file.writeValue(L"java runtime environment", L"jre path", L"D:\\jre"));  // replaces, any case
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"JRE Path"), L"D:\\jre");
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"a.B");
    EXPECT_EQ(file.readValue(L"Application", L"Cmd"), L"-x=1 ;not a comment");
    // Two sections, not three: the write under "java runtime environment" found the existing one,
    // whose first spelling stays.
    EXPECT_EQ(file.sectionNames(), (std::vector<std::wstring>{L"Java Runtime Environment", L"Application"}));
}

TEST_F(SettingsFileTest, WritingKeepsTheFilesEncodingAndOtherValues) {
    for (const Encoding encoding : {Encoding::Ansi, Encoding::Utf16}) {
        const std::wstring path = write(L"keep.ini", L"[Application]\r\nCmd=" + kNonAscii + L"\r\n", encoding);
        ProfileSettingsFile file(path);
        EXPECT_TRUE(file.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\jre\\" + kNonAscii));
        std::array<std::uint8_t, 4> lead{};
        // The result is an error code, 0 for success. FF FE is the UTF-16 byte-order mark, and the
        // comparison below checks both that a UTF-16 file keeps it and that an ANSI file does not
        // gain one.
        EXPECT_EQ(file.readLeadingBytes(lead), 0u);
        EXPECT_EQ(lead[0] == 0xFF && lead[1] == 0xFE, encoding == Encoding::Utf16);
        EXPECT_EQ(file.readValue(L"Application", L"Cmd"), kNonAscii);
        EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"JRE Path"), L"C:\\jre\\" + kNonAscii);
    }
}

TEST_F(SettingsFileTest, WritingIntoAMissingFolderFailsAndCreatesNothing) {
    // The write must fail rather than create the folder, so a mistyped path leaves nothing behind.
    ProfileSettingsFile file(folder / L"absent\\app.ini");
    EXPECT_FALSE(file.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\jre"));
    EXPECT_FALSE(portable::exists(folder / L"absent"));
}

TEST_F(SettingsFileTest, LeadingBytesAndDeletion) {
    const std::wstring path = folder / L"short.ini";
    portable::writeBytes(path, "[a");
    ProfileSettingsFile file(path);
    // The nines show that bytes beyond the end of a two-byte file are set to 0 and not left as
    // they were.
    std::array<std::uint8_t, 4> lead{9, 9, 9, 9};
    EXPECT_EQ(file.readLeadingBytes(lead), 0u);
    EXPECT_EQ(lead, (std::array<std::uint8_t, 4>{'[', 'a', 0, 0}));
    EXPECT_TRUE(file.deleteFile());
    EXPECT_FALSE(portable::exists(path));
    EXPECT_EQ(file.readLeadingBytes(lead), 2u) << "ERROR_FILE_NOT_FOUND";
    EXPECT_FALSE(file.deleteFile());
}

// The stores of a launch share one index of the file's sections and keys:
// a store opened after the file changed (another size, or another time),
// or after a write through any of them, lists it again, so that no key the
// file holds reads empty; a store over another file keeps an index of its own.
TEST_F(SettingsFileTest, StoresSharingAnIndexReadTheFileAsItIsWhenEachOpens) {
    const std::wstring path = write(L"shared.ini", L"[Application]\r\nCmd=one\r\n");
    // The index is shared by pointer and belongs to this one path; the stores below differ in when
    // they are opened.
    const auto index = std::make_shared<SettingsFileIndex>(path);
    const ProfileSettingsFile first(path, LaunchRecord::closed(), "section", index);
    EXPECT_EQ(first.readValue(L"Application", L"Cmd"), L"one");
    EXPECT_EQ(first.readValue(L"Display", L"Splash Screen"), L"");

    // Rewritten directly, so the index is not told; the larger size gives it away when the next
    // store opens.
    write(L"shared.ini", L"[Application]\r\nCmd=one\r\n[Display]\r\nSplash Screen=s.png\r\n");
    const ProfileSettingsFile grown(path, LaunchRecord::closed(), "section", index);
    EXPECT_EQ(grown.readValue(L"Display", L"Splash Screen"), L"s.png");

    // The same size, another section: told apart by the file's time.
    const auto before = std::filesystem::last_write_time(portable::nativePath(path));
    write(L"shared.ini", L"[Application]\r\nCmd=one\r\n[Displax]\r\nSplash Screen=s.png\r\n");
    // Two quick writes can end up with the same time stamp, so the time is set two seconds on;
    // otherwise nothing might tell the equally long files apart.
    std::filesystem::last_write_time(portable::nativePath(path), before + std::chrono::seconds(2));
    const ProfileSettingsFile renamed(path, LaunchRecord::closed(), "section", index);
    EXPECT_EQ(renamed.readValue(L"Displax", L"Splash Screen"), L"s.png");
    EXPECT_EQ(renamed.readValue(L"Display", L"Splash Screen"), L"");

    ProfileSettingsFile writer(path, LaunchRecord::closed(), "section", index);
    ASSERT_TRUE(writer.writeValue(L"Java Runtime Environment", L"JRE Path", L"C:\\jre"));
    // This store was opened before the key existed. It finds the key because the write through
    // another store made the shared index out of date.
    EXPECT_EQ(first.readValue(L"Java Runtime Environment", L"JRE Path"), L"C:\\jre");

    const std::wstring other = write(L"other.ini", L"[Java Runtime Environment]\r\nMain Class=a.B\r\n");
    const ProfileSettingsFile elsewhere(other, LaunchRecord::closed(), "section", index);
    EXPECT_EQ(elsewhere.readValue(L"Java Runtime Environment", L"Main Class"), L"a.B");
    // Opening a store over the other file must leave the shared index as it was.
    EXPECT_EQ(first.readValue(L"Application", L"Cmd"), L"one");
}

// ---- the layered store ----

struct LayerCase {
    const char* name;
    const wchar_t* fileText;
    const wchar_t* embeddedValue;  // of [Java Runtime Environment] "Virtual Machine Parameters"; null for none
    const wchar_t* expected;
    // What the launch record notes of the read: where the value came from,
    // and the value as it is shown (an embedded one is not written).
    const char* recorded;
};

// A non-empty value in the file's own section wins outright. Otherwise the embedded value, if any,
// comes first and the companion's is appended with one blank between: -Xmx512m and -Dx=1 give
// "-Xmx512m -Dx=1". No second blank is added if the companion begins with one, and a companion
// alone gets the blank too. The quotes in the file keep a leading blank that the profile function
// would otherwise strip.
const LayerCase kLayerCases[] = {
    {"OwnSectionWinsOverCompanion",
     L"[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xmx1g\r\n"
     L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Dx=1\r\n",
     nullptr, L"-Xmx1g", "value=\"-Xmx1g\" from=section"},
    {"OwnSectionReplacesEmbedded", L"[Java Runtime Environment]\r\nVirtual Machine Parameters=-Xmx1g\r\n"
                                   L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Dx=1\r\n",
     L"-Xmx512m", L"-Xmx1g", "value=\"-Xmx1g\" from=section"},
    {"EmbeddedExtendedByCompanion", L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Dx=1\r\n", L"-Xmx512m",
     L"-Xmx512m -Dx=1", "value=(embedded) from=embedded+companion companion=\"-Dx=1\""},
    {"EmptyOwnValueTakesCompanion",
     L"[Java Runtime Environment]\r\nVirtual Machine Parameters=\r\n"
     L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=-Xmx512m\r\n",
     nullptr, L" -Xmx512m", "value=\" -Xmx512m\" from=companion"},
    {"CompanionWithLeadingSpaceGetsNoSecond",
     L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=\" -Dx=1\"\r\n", L"-Xmx512m", L"-Xmx512m -Dx=1",
     "value=(embedded) from=embedded+companion companion=\" -Dx=1\""},
    {"CompanionWithLeadingSpaceAlone", L"[Java Runtime Environment+]\r\nVirtual Machine Parameters=\" -Dx=1\"\r\n",
     nullptr, L" -Dx=1", "value=\" -Dx=1\" from=companion"},
    {"EmbeddedAlone", L"[Application]\r\nCmd=x\r\n", L"-Xmx512m", L"-Xmx512m", "value=(embedded) from=embedded"},
    {"CompanionNameWithoutRegardToCase", L"[JAVA RUNTIME ENVIRONMENT+]\r\nvirtual machine parameters=-Dx=1\r\n",
     L"-Xmx512m", L"-Xmx512m -Dx=1", "value=(embedded) from=embedded+companion companion=\"-Dx=1\""},
    {"CompanionOfAnotherKeyNotUsed", L"[Java Runtime Environment+]\r\nMain Class=a.B\r\n", L"-Xmx512m", L"-Xmx512m",
     "value=(embedded) from=embedded"},
    {"NothingAnywhere", L"", nullptr, L"", "value=\"\" from=none"},
};

class LayeredSettings : public SettingsFileTest, public testing::WithParamInterface<LayerCase> {};

TEST_P(LayeredSettings, CombinesOwnSectionEmbeddedValueAndCompanion) {
    const LayerCase& c = GetParam();
    EmbeddedSettings embedded;
    if (c.embeddedValue) {
        embedded.appendSection(L"Java Runtime Environment");
        embedded.appendEntry(L"Virtual Machine Parameters", c.embeddedValue);
    }
    LaunchRecord record;
    record.openFile(folder / L"launch.log");
    // The store takes over the embedded settings by move, so embedded is not to be used after
    // this.
    const LayeredSettingsFile file(write(L"app.ini", c.fileText), std::move(embedded), record);
    const Marked<std::wstring> read = file.readMarked(L"Java Runtime Environment", L"Virtual Machine Parameters");
    EXPECT_EQ(read.value, c.expected);
    EXPECT_EQ(read.embedded, std::string(c.recorded).find("(embedded)") != std::string::npos)
        << "the value carries the mark of the embedded layer, so that what is made of it is withheld too";

    // The record is still open here, so a line has to reach the file as soon as it is written.
    const std::string line = portable::readBytes(folder / L"launch.log");
    const std::string expected = " setting: section=\"Java Runtime Environment\" key=\"Virtual Machine Parameters\" " +
                                 std::string(c.recorded) + "\r\n";
    // The text up to the first blank is cut off. The rest must match to the end, so exactly one
    // line may have been written; the second read follows only afterwards because it may add
    // another.
    EXPECT_EQ(line.substr(line.find(' ')), expected);
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Virtual Machine Parameters"), c.expected);
}

// The key to the embedded settings is never written, only whether it is set;
// the per-user file names itself as the layer of what it gives.
TEST_F(SettingsFileTest, RecordWithholdsTheUpgradeCodeAndNamesThePerUserFile) {
    LaunchRecord record;
    record.openFile(folder / L"launch.log");
    const std::wstring path = write(L"app.ini", L"[Product Information]\r\nUpgrade Code={0C4E51A2-7D3B}\r\n"
                                                L"Product Name=Viewer\r\n[Java Runtime Environment]\r\nJRE Path=C:\\jre\r\n");
    const ProfileSettingsFile product(path, record);
    // Withholding concerns the record alone: the caller still gets the full value.
    EXPECT_EQ(product.readValue(L"Product Information", L"Upgrade Code"), L"{0C4E51A2-7D3B}");
    EXPECT_EQ(product.readValue(L"Product Information", L"Product Name"), L"Viewer");
    // The same file is opened again under another label; the label is what appears after "from=".
    const ProfileSettingsFile perUser(path, record, "per-user-file");
    EXPECT_EQ(perUser.readValue(L"Java Runtime Environment", L"JRE Path"), L"C:\\jre");

    const std::string text = portable::readBytes(folder / L"launch.log");
    EXPECT_EQ(text.find("0C4E51A2"), std::string::npos) << text;
    EXPECT_NE(text.find(" setting: section=\"Product Information\" key=\"Upgrade Code\" value=(set) from=section\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" key=\"Product Name\" value=\"Viewer\" from=section\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" key=\"JRE Path\" value=\"C:\\jre\" from=per-user-file\r\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayeredSettings, testing::ValuesIn(kLayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// Wine's profile functions take a file that begins with the UTF-8 byte-order
// mark for UTF-8: the section on its first line is found and a value beyond
// the ANSI code page reads whole. Windows documents only ANSI and UTF-16
// files (docs/wine-and-windows.md).
TEST_F(SettingsFileTest, WineReadsAUtf8FileWithByteOrderMarkAsUtf8) {
    const std::wstring path = folder / L"utf8.ini";
    // Written as raw bytes, since encoded offers no UTF-8. EF BB BF is the byte-order mark.
    portable::writeBytes(path, "\xEF\xBB\xBF[Java Runtime Environment]\r\nMain Class=com.acme.Start\r\n"
                               "[Product Information]\r\nProduct Name=\xE6\x97\xA5\xE6\x9C\xAC \xD0\x96 \xE2\x9C\x93\r\n");
    const ProfileSettingsFile file(path);
    EXPECT_EQ(file.readValue(L"Java Runtime Environment", L"Main Class"), L"com.acme.Start");
    EXPECT_EQ(file.readValue(L"Product Information", L"Product Name"), kNonAnsi);
}
#else
// The host's stand-in writer keeps values that the file format would
// otherwise strip, so that they read back unchanged.
TEST_F(SettingsFileTest, HostWriterKeepsOuterBlanksAndQuotes) {
    ProfileSettingsFile file(folder / L"quoted.ini");
    // Each pass overwrites the same key. Without protection " lead" would come back as "lead" and
    // the quoted values would lose their quotes.
    for (const std::wstring value : {L" lead", L"trail ", L"\"quoted\"", L"'single'", L"=", L"[x]"}) {
        EXPECT_TRUE(file.writeValue(L"S", L"K", value));
        EXPECT_EQ(file.readValue(L"S", L"K"), value);
    }
}
#endif

} // namespace
