// The launcher branded by the tool at build time, as Windows reads it: its
// icon (PrivateExtractIconsW, ExtractIconExW), its version information
// (GetFileVersionInfoW), and the catalogue and dialogs of every language,
// which must be what the launcher itself carries.
#include "fixtures/discovery_fixtures.h"
#include "support/driver/process_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// Reads resources straight out of finished executables and checks them against fixed values or
// against the plain launcher. centreColour reduces an icon to one pixel, versionString picks one
// text out of a version block that its caller has loaded, and DataModule with languagesOf hands
// out raw resource bytes and the languages they exist in. One test runs the branding tool itself
// on a fresh folder; the others read a branded file that must already exist. The tests share no
// state, so they can run in any order.
std::wstring brandedLauncher() { return fixtures::fixtureFile(L"branded\\branded.exe"); }
std::wstring plainLauncher() { return testsupport::builtLauncher(); }

// The colour (r, g, b) at the centre of an icon drawn at this size.
COLORREF centreColour(const std::wstring& file, int size) {
    HICON icon = nullptr;
    UINT id = 0;
    // One icon is asked for, so any other count is a failure. CLR_INVALID has its top byte set,
    // which RGB never sets, so a failure cannot pass for a real colour.
    if (PrivateExtractIconsW(file.c_str(), 0, size, size, &icon, &id, 1, 0) != 1 || !icon) return CLR_INVALID;
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    // A negative height asks for rows from the top down; a positive one would give them from the
    // bottom up.
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    // At 32 bits a pixel the rows need no padding, so GetDIBits writes exactly size * size
    // elements: 256 pixels square take 65536 of them.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(size), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // GetIconInfo makes new bitmaps that belong to the caller, apart from the icon. They are
    // deleted only after GetDIBits has read the colour one.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    if (rows != size) return CLR_INVALID;
    // The middle row's start plus half a row: at size 16 this is 8 * 16 + 8 = 136, row 8 and
    // column 8.
    const std::uint32_t bgra = pixels[static_cast<std::size_t>(size / 2 * size + size / 2)];
    // A pixel holds red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them
    // the other way round. The value 0x00DC1E1E thus becomes RGB(220, 30, 30); the mask drops the
    // alpha byte.
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

TEST(BrandedLauncher, ShowsTheVendorsIcon) {
    // Index -1 without arrays makes the call return the number of icons in the file instead of
    // extracting one.
    EXPECT_EQ(ExtractIconExW(brandedLauncher().c_str(), -1, nullptr, nullptr, 0), 1u) << "one icon group";
    HICON large = nullptr;
    HICON small = nullptr;
    // One icon index is asked for, but the large and the small handle are counted separately,
    // hence 2.
    EXPECT_EQ(ExtractIconExW(brandedLauncher().c_str(), 0, &large, &small, 1), 2u);
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    // The expectations above do not end the test, so either handle may still be null here.
    if (large) DestroyIcon(large);
    if (small) DestroyIcon(small);
    // The vendor's icon is a red disc on white; the launcher's a blue tile.
    for (const int size : {16, 24, 256}) {
        const COLORREF branded = centreColour(brandedLauncher(), size);
        EXPECT_EQ(branded, RGB(220, 30, 30)) << size << " pixels";
        EXPECT_NE(centreColour(plainLauncher(), size), branded) << size << " pixels";
    }
}

// The path names language 0x0409 and code page 0x04B0, which is 1200, the same pair that the
// Translation entry is checked for. VerQueryValueW returns a pointer into the block, so the text
// is copied out. A missing entry gives a visible marker, which a failed comparison then prints.
std::wstring versionString(const std::vector<char>& block, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return L"(missing)";
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(BrandedLauncher, CarriesTheVendorsVersionInformation) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(brandedLauncher().c_str(), &handle);
    // Fatal, since without a size there is no block to query below.
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(brandedLauncher().c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half packs two numbers of 16 bits: 0x00020005 is 2 and 5, 0x00010007 is 1 and 7,
    // together 2.5.1.7.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020005u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00010007u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020005u);
    // The product version has three parts as text, "2.5.1"; its fourth number is 0 here.
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(versionString(block, L"ProductName"), L"Photo Viewer");
    EXPECT_EQ(versionString(block, L"ProductVersion"), L"2.5.1");
    EXPECT_EQ(versionString(block, L"FileVersion"), L"2.5.1.7");
    EXPECT_EQ(versionString(block, L"CompanyName"), L"ACME Software");
    EXPECT_EQ(versionString(block, L"FileDescription"), L"Photo Viewer for Windows");
    EXPECT_EQ(versionString(block, L"LegalCopyright"), L"Copyright 2026 ACME Software");
    EXPECT_EQ(versionString(block, L"OriginalFilename"), L"viewer.exe");
    EXPECT_EQ(versionString(block, L"InternalName"), L"viewer");
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // One translation is two WORDs, language and code page, so 4 bytes mean that there is exactly
    // one pair to read.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
}

// The tool built for Windows, on a folder and texts beyond the ANSI code
// page: its command line reaches it as UTF-16. Wine needs a UTF-8 locale for
// such file names, so this runs as a ctest entry of its own
// (win_tests.brand_unicode_paths).
TEST(BrandUnicodePaths, BrandsWithUnicodeTextsAndPaths) {
    testsupport::TempFolder folder{L"brand"};
    const std::wstring unicodeFolder = folder / L"\u65E5\u672C";
    ASSERT_TRUE(CreateDirectoryW(unicodeFolder.c_str(), nullptr)) << "error " << GetLastError();
    const std::wstring output = unicodeFolder + L"\\\u0416\u0443\u0440\u043D\u0430\u043B.exe";
    testdriver::LaunchOptions options;
    options.executable = testsupport::builtFile(L"brand.exe");
    // The quotes are part of the arguments: the product name contains spaces and must reach the
    // tool as one value.
    options.arguments = {L"--launcher", L"\"" + plainLauncher() + L"\"", L"--output", L"\"" + output + L"\"",
                         L"--product-name", L"\"\u65E5\u672C Viewer \u20AC\"", L"--product-version", L"3.1"};
    ASSERT_EQ(testdriver::runToEnd(options, std::chrono::seconds(60)), 0u);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(output.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version information in " << testsupport::utf8(output);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(output.c_str(), 0, size, block.data()));
    EXPECT_EQ(versionString(block, L"ProductName"), L"\u65E5\u672C Viewer \u20AC");
    // No argument sets this text; it is expected to be the file name at the end of the --output
    // path.
    EXPECT_EQ(versionString(block, L"OriginalFilename"), L"\u0416\u0443\u0440\u043D\u0430\u043B.exe");
}

// Owns a module loaded only for its resources: none of its code runs, so an executable can be
// opened this way. Copying is deleted because two owners would free the same handle twice. The
// handle is null when loading failed, so check get() first.
class DataModule {
public:
    explicit DataModule(const std::wstring& path)
        : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~DataModule() {
        if (module_) FreeLibrary(module_);
    }
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;
    [[nodiscard]] HMODULE get() const { return module_; }

    // The resource's bytes in exactly this language; empty when missing.
    [[nodiscard]] std::string bytes(LPCWSTR type, unsigned id, LANGID language) const {
        HRSRC found = FindResourceExW(module_, type, MAKEINTRESOURCEW(id), language);
        if (!found) return {};
        const void* data = LockResource(LoadResource(module_, found));
        // Resources are binary and may hold zero bytes, so the length comes from SizeofResource.
        // The copy stays valid after the module is freed.
        return data ? std::string(static_cast<const char*>(data), SizeofResource(module_, found)) : std::string();
    }

private:
    HMODULE module_;
};

// The last parameter carries the address of the caller's vector. Returning TRUE goes on to the
// next language; FALSE would stop the enumeration.
BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
    return TRUE;
}

// The enumeration ends before EnumResourceLanguagesW returns, so passing the address of a local
// vector is sound. A resource that does not exist leaves the list empty.
std::vector<LANGID> languagesOf(HMODULE module, LPCWSTR type, unsigned id) {
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(id), collectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

TEST(BrandedLauncher, KeepsTheCatalogueAndDialogsOfEveryLanguage) {
    const DataModule branded(brandedLauncher());
    const DataModule plain(plainLauncher());
    ASSERT_TRUE(branded.get() && plain.get());
    // The string table blocks of the catalogue, 202 to 230.
    const std::vector<unsigned> blocks = {13, 14, 15};
    // A string block holds 16 ids and its number is id / 16 + 1, so 202 lies in block 13 and 230
    // in block 15. The languages of the first block stand for the whole catalogue: the loop below
    // looks up each block and dialog in each of them.
    const std::vector<LANGID> languages = languagesOf(plain.get(), RT_STRING, blocks[0]);
    ASSERT_EQ(languages.size(), 27u);
    EXPECT_EQ(languagesOf(branded.get(), RT_STRING, blocks[0]), languages);
    for (const LANGID language : languages) {
        for (const unsigned block : blocks) {
            const std::string text = branded.bytes(RT_STRING, block, language);
            // Checked apart from the comparison, because a block missing from both files would
            // compare equal as two empty strings.
            EXPECT_FALSE(text.empty()) << "block " << block << ", language " << language;
            EXPECT_EQ(text, plain.bytes(RT_STRING, block, language)) << "block " << block << ", language " << language;
        }
        for (const unsigned dialog : {201u, 231u}) {
            const std::string template_ = branded.bytes(RT_DIALOG, dialog, language);
            // Fatal, unlike the check on strings, since the bytes are handed to Windows as a
            // dialog template next.
            ASSERT_FALSE(template_.empty()) << "dialog " << dialog << ", language " << language;
            EXPECT_EQ(template_, plain.bytes(RT_DIALOG, dialog, language));
            // Windows makes the dialog from the branded template.
            HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                                     reinterpret_cast<LPCDLGTEMPLATEW>(template_.data()), nullptr,
                                                     [](HWND, UINT, WPARAM, LPARAM) CALLBACK -> INT_PTR { return FALSE; }, 0);
            EXPECT_NE(window, nullptr) << "dialog " << dialog << ", language " << language << ", error " << GetLastError();
            // Goes on with the next dialog, so that one bad template does not hide the results of
            // the others.
            if (!window) continue;
            wchar_t caption[256] = {};
            GetWindowTextW(window, caption, 256);
            EXPECT_GT(wcslen(caption), 0u);
            DestroyWindow(window);
        }
    }
}

} // namespace
