// Which JVM library of a home on disk is chosen for each JVM type, the
// runtime marker, and the architecture check on real 32-bit and 64-bit DLLs
// and on damaged images.
#include "core/launcher.h"
#include "discovery/jvm_library.h"
#include "fixtures/discovery_fixtures.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

using fixtures::JvmFile;
using fixtures::RuntimeHomeLayout;
using testsupport::TempFolder;

// One home on disk, the type asked for and the answer. Each entry of vmKinds is a folder under bin
// that gets a jvm.dll; jvmFile comes last with a default, so that only rows about an unusual
// jvm.dll name it.
struct ResolutionCase {
    // Also ends the name of the generated test, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::wstring> vmKinds;
    JvmType type;
    const wchar_t* expected;  // relative to the home; empty: none
    // Compared only in rows that expect a library.
    bool serverVm;
    JvmFile jvmFile = JvmFile::AnyBytes;
};

// GoogleTest finds this by the argument's type and prints the row's name on failure instead of its
// raw bytes.
void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.name; }

class LibraryResolution : public testing::TestWithParam<ResolutionCase> {};

TEST_P(LibraryResolution, TakesTheFirstLocationThatExistsForTheType) {
    const auto& c = GetParam();
    TempFolder folder{L"resolve"};
    // The false leaves out bin\java.dll, so the search is shown to work without the runtime
    // marker.
    fixtures::makeRuntimeHome(folder / L"home", {c.vmKinds, false, c.jvmFile});
    // The home is passed with its trailing backslash, and the relative path is joined straight to
    // it.
    const std::wstring home = folder / L"home\\";
    const std::wstring expected = *c.expected ? home + c.expected : L"";
    // The flag is written only when a library is found: try it from both sides.
    for (const bool before : {false, true}) {
        bool serverVm = before;
        EXPECT_EQ(resolveJvmLibrary(home, c.type, serverVm), expected);
        // For "jrockit_server", which finds nothing, false must stay false and true must stay
        // true; for "server_type" both must end as true.
        EXPECT_EQ(serverVm, expected.empty() ? before : c.serverVm);
    }
}

// The rows fix the order for Default one neighbour at a time: client, classic, hotspot, server,
// jrockit. Several list their folders in another order, so the order of creation cannot decide.
// FavorServer takes server first and falls back to client or jrockit, while Server accepts nothing
// but server. A folder named jvm.dll counts as found, because this step only asks whether the name
// exists.
INSTANTIATE_TEST_SUITE_P(
    Homes, LibraryResolution,
    testing::Values(
        ResolutionCase{"server_only_type_with_client", {L"client"}, JvmType::Server, L"", false},
        ResolutionCase{"server_type", {L"client", L"server"}, JvmType::Server, L"bin\\server\\jvm.dll", true},
        ResolutionCase{"favor_server_both", {L"client", L"server"}, JvmType::FavorServer, L"bin\\server\\jvm.dll", true},
        ResolutionCase{"default_both", {L"client", L"server"}, JvmType::Default, L"bin\\client\\jvm.dll", false},
        ResolutionCase{"default_server_only", {L"server"}, JvmType::Default, L"bin\\server\\jvm.dll", true},
        ResolutionCase{"favor_server_client_only", {L"client"}, JvmType::FavorServer, L"bin\\client\\jvm.dll", false},
        ResolutionCase{"client_before_classic", {L"hotspot", L"classic", L"client"}, JvmType::Default,
                       L"bin\\client\\jvm.dll", false},
        ResolutionCase{"classic_before_hotspot", {L"hotspot", L"classic"}, JvmType::Default, L"bin\\classic\\jvm.dll",
                       false},
        ResolutionCase{"hotspot_before_server", {L"server", L"hotspot"}, JvmType::Default, L"bin\\hotspot\\jvm.dll",
                       false},
        ResolutionCase{"server_before_jrockit", {L"jrockit", L"server"}, JvmType::Default, L"bin\\server\\jvm.dll",
                       true},
        ResolutionCase{"jrockit_default", {L"jrockit"}, JvmType::Default, L"bin\\jrockit\\jvm.dll", false},
        ResolutionCase{"jrockit_favor_server", {L"jrockit"}, JvmType::FavorServer, L"bin\\jrockit\\jvm.dll", false},
        ResolutionCase{"jrockit_server", {L"jrockit"}, JvmType::Server, L"", false},
        ResolutionCase{"unknown_kind", {L"minimal", L"zero"}, JvmType::Default, L"", false},
        ResolutionCase{"nothing", {}, JvmType::FavorServer, L"", false},
        ResolutionCase{"folder_named_jvm_dll", {L"client"}, JvmType::Default, L"bin\\client\\jvm.dll", false,
                       JvmFile::Folder},
        ResolutionCase{"folder_named_jvm_dll_server", {L"server"}, JvmType::Server, L"bin\\server\\jvm.dll", true,
                       JvmFile::Folder}),
    [](const testing::TestParamInfo<ResolutionCase>& info) { return std::string(info.param.name); });

TEST(LibraryResolution, OldJdkRootHoldsNoLibraryItsJreFolderDoes) {
    TempFolder folder{L"resolve"};
    // Only the jre folder is filled, so the first call finds nothing in the root: the search does
    // not descend into jre by itself. A caller has to pass that folder as a home of its own.
    fixtures::makeRuntimeHome(folder / L"jdk1.6\\jre", {{L"client"}, true});
    bool serverVm = false;
    EXPECT_EQ(resolveJvmLibrary(folder / L"jdk1.6\\", JvmType::Default, serverVm), L"");
    EXPECT_EQ(resolveJvmLibrary(folder / L"jdk1.6\\jre\\", JvmType::Default, serverVm),
              folder / L"jdk1.6\\jre\\bin\\client\\jvm.dll");
}

TEST(RuntimeMarker, IsBinJavaDllAsFileOrFolder) {
    TempFolder folder{L"marker"};
    fixtures::makeRuntimeHome(folder / L"with", {{}, true});
    // Has a JVM library but no java.dll: the library alone does not make a folder a runtime.
    fixtures::makeRuntimeHome(folder / L"without", {{L"server"}, false});
    testsupport::makeFolders(folder / L"folder\\bin\\java.dll");
    // The right file name one level too high, directly in the home instead of in bin.
    testsupport::writeFile(folder / L"elsewhere\\java.dll", "marker");
    EXPECT_TRUE(isJavaRuntimeFolder(folder / L"with\\"));
    EXPECT_FALSE(isJavaRuntimeFolder(folder / L"without\\"));
    EXPECT_TRUE(isJavaRuntimeFolder(folder / L"folder\\"));
    EXPECT_FALSE(isJavaRuntimeFolder(folder / L"elsewhere\\"));
    EXPECT_FALSE(isJavaRuntimeFolder(folder / L"absent\\"));
}

// ---- the architecture check ----

class ArchitectureCheck : public testing::Test {
protected:
    // One launcher serves several calls in a test, so each call sets all three values anew and
    // nothing carries over from the one before.
    bool check(const std::wstring& library, const std::wstring& pairedExecutable) {
        launcher.jvmLibraryPath.value = library;
        launcher.pairedExecutable.value = pairedExecutable;
        // Without this a false result would prove nothing, as the flag might never have been
        // touched.
        launcher.usePairedExecutable.value = true;  // the check starts by clearing it
        launcher.checkJvmArchitecture();
        return launcher.usePairedExecutable.value;
    }
    // Builds a home whose only JVM is bin\server\jvm.dll with the given kind of content, and
    // returns the path of that library.
    std::wstring home(const std::wstring& name, JvmFile file) {
        fixtures::makeRuntimeHome(folder / name, {{L"server"}, true, file});
        return folder / (name + L"\\bin\\server\\jvm.dll");
    }

    TempFolder folder{L"architecture"};
    Launcher launcher;
};

// The 64-bit launcher hands a 32-bit runtime to the paired executable;
// launcher32.exe, that executable, runs it itself whatever its settings say.
TEST_F(ArchitectureCheck, ThirtyTwoBitLibraryNeedsThePairedExecutable) {
    const std::wstring i386 = home(L"x86", JvmFile::I386);
    // The expected value depends on the build of the tests: true in a 64-bit one, false in a
    // 32-bit one.
    EXPECT_EQ(check(i386, L"C:\\Apps\\viewer32.exe"), !kThirtyTwoBitLauncher);
    EXPECT_FALSE(check(i386, L"")) << "without a paired executable nothing is checked";
}

// Only a library recognised as i386 leads to the paired executable. Unreadable content, a folder,
// a missing file and an empty path all leave the flag cleared, just as a 64-bit library does.
TEST_F(ArchitectureCheck, OtherLibrariesStayInThisProcess) {
    EXPECT_FALSE(check(home(L"x64", JvmFile::X64), L"viewer32.exe"));
    EXPECT_FALSE(check(home(L"bytes", JvmFile::AnyBytes), L"viewer32.exe"));
    EXPECT_FALSE(check(home(L"folder", JvmFile::Folder), L"viewer32.exe"));
    EXPECT_FALSE(check(folder / L"absent\\bin\\server\\jvm.dll", L"viewer32.exe"));
    EXPECT_FALSE(check(L"", L"viewer32.exe"));
}

TEST_F(ArchitectureCheck, LibraryIsNotKeptOpen) {
    const std::wstring i386 = home(L"x86", JvmFile::I386);
    EXPECT_EQ(check(i386, L"viewer32.exe"), !kThirtyTwoBitLauncher);
    // Windows refuses the deletion while the file is mapped or open without delete sharing, so
    // success shows that the check has let go of it.
    EXPECT_TRUE(DeleteFileW(i386.c_str())) << "the file is still open: " << GetLastError();
}

// Images made by hand, from a whole i386 header down to damaged ones.
std::string dosHeader(std::uint32_t ntOffset) {
    // 64 bytes are a whole DOS header. The offset of the PE headers fills its last four, at 0x3C:
    // 60 + 4 = 64.
    std::string bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    std::memcpy(bytes.data() + 0x3C, &ntOffset, 4);
    return bytes;
}

std::string ntHeaders(std::uint16_t machine) {
    // The length is given because the text holds null characters; without it the string would end
    // after "PE".
    std::string bytes("PE\0\0", 4);
    bytes.append(reinterpret_cast<const char*>(&machine), 2);
    // Two bytes of machine type and 18 zeros make the 20-byte file header, 24 bytes with the
    // signature. No optional header follows, so the check must not need one.
    bytes.append(18, '\0');
    return bytes;
}

// The bytes of a whole file and whether they are to be recognised as an i386 image.
struct ImageCase {
    const char* name;
    std::string bytes;
    bool i386;
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class HandMadeImage : public testing::TestWithParam<ImageCase> {};

TEST_P(HandMadeImage, IsReadOnlyWithinTheFile) {
    TempFolder folder{L"image"};
    const std::wstring library = folder / L"jvm.dll";
    testsupport::writeFile(library, GetParam().bytes);
    Launcher launcher;
    launcher.jvmLibraryPath.value = library;
    launcher.pairedExecutable.value = L"viewer32.exe";
    launcher.checkJvmArchitecture();
    // In a 32-bit build this expects false for every row, so there the direct call of
    // isI386Image() below is what tells the rows apart.
    EXPECT_EQ(launcher.usePairedExecutable.value, GetParam().i386 && !kThirtyTwoBitLauncher);
    const auto& bytes = GetParam().bytes;
    // The same bytes from memory, with their exact size as the limit that the reading has to
    // respect.
    EXPECT_EQ(isI386Image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), GetParam().i386);
}

// Most rows differ from a good image in one point. "no_pe_signature" keeps the full 64 + 2 + 22 =
// 88 bytes, so only the signature can fail it. "headers_further_on" pads 64 + 136 = 200 to meet
// its offset. "file_header_cut" ends at byte 74: signature and machine type are there, yet the
// header must be whole. "offset_at_the_end" points to 64 in a file of 64 bytes, and 0x7FFFFFF0
// plus the 24 header bytes passes the largest signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Images, HandMadeImage,
    testing::Values(ImageCase{"i386", dosHeader(64) + ntHeaders(0x014C), true},
                    ImageCase{"amd64", dosHeader(64) + ntHeaders(0x8664), false},
                    ImageCase{"arm64", dosHeader(64) + ntHeaders(0xAA64), false},
                    ImageCase{"headers_further_on", dosHeader(200) + std::string(136, 'x') + ntHeaders(0x014C), true},
                    ImageCase{"no_pe_signature", dosHeader(64) + "NE" + std::string(22, '\0'), false},
                    ImageCase{"no_mz", "ZM" + dosHeader(64).substr(2) + ntHeaders(0x014C), false},
                    ImageCase{"empty", "", false},
                    ImageCase{"mz_only", "MZ", false},
                    ImageCase{"dos_header_cut", dosHeader(64).substr(0, 40), false},
                    ImageCase{"offset_beyond_the_end", dosHeader(0x7FFFFFF0), false},
                    ImageCase{"offset_at_the_end", dosHeader(64), false},
                    ImageCase{"file_header_cut", dosHeader(64) + ntHeaders(0x014C).substr(0, 10), false}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

} // namespace
