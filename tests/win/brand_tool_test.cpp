// brand.exe run as a vendor runs it on Windows, its outputs read by Windows'
// own functions: the version information by VerQueryValueW after branding
// again, the icon by LoadImageW at every size, and icons that LoadImageW
// cannot load refused. Its messages go to a file, as from a build script.
#include "icon_bytes.h"
#include "support/brand_run.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using testsupport::runBrand;

std::wstring fixture(const std::wstring& name) { return testsupport::wide(BRAND_FIXTURES) + L"\\" + name; }

class VersionBlock {
public:
    explicit VersionBlock(const std::wstring& file) {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
        block_.resize(size);
        if (!size || !GetFileVersionInfoW(file.c_str(), 0, size, block_.data())) block_.clear();
    }
    [[nodiscard]] bool read() const { return !block_.empty(); }
    [[nodiscard]] std::wstring string(const std::wstring& name) const {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
        if (!VerQueryValueW(block_.data(), path.c_str(), &value, &length) || !value) return L"(missing)";
        return static_cast<const wchar_t*>(value);
    }
    // File and product version as "a.b.c.d".
    [[nodiscard]] std::pair<std::wstring, std::wstring> fixed() const {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) return {};
        const auto text = [](DWORD high, DWORD low) {
            return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
                   std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
        };
        return {text(info->dwFileVersionMS, info->dwFileVersionLS), text(info->dwProductVersionMS, info->dwProductVersionLS)};
    }

private:
    std::vector<char> block_;
};

TEST(BrandTool, BrandingAgainKeepsWhatItIsNotToldToChange) {
    testsupport::TempFolder folder{L"rebrand"};
    const std::wstring first = folder / L"first.exe", second = folder / L"second.exe", third = folder / L"third.exe";
    ASSERT_EQ(runBrand(folder, {L"--launcher", testsupport::builtLauncher(), L"--output=" + first, L"--company",
                                L"ACME Software", L"--product-name", L"Viewer", L"--product-version", L"1, 2, 3, 4"})
                  .exitCode,
              0u);
    const VersionBlock once(first);
    ASSERT_TRUE(once.read());
    EXPECT_EQ(once.fixed(), (std::pair<std::wstring, std::wstring>{L"1.2.3.4", L"1.2.3.4"})) << "the comma form";
    EXPECT_EQ(once.string(L"ProductVersion"), L"1.2.3.4");

    ASSERT_EQ(runBrand(folder, {L"--launcher", first, L"--output", second, L"--product-version", L"2.5"}).exitCode, 0u);
    const VersionBlock twice(second);
    EXPECT_EQ(twice.fixed(), (std::pair<std::wstring, std::wstring>{L"2.5.0.0", L"2.5.0.0"}));
    EXPECT_EQ(twice.string(L"CompanyName"), L"ACME Software");
    EXPECT_EQ(twice.string(L"ProductName"), L"Viewer");
    EXPECT_EQ(twice.string(L"OriginalFilename"), L"second.exe");

    ASSERT_EQ(runBrand(folder, {L"--launcher", second, L"--output", third, L"--company", L"ACME Labs"}).exitCode, 0u);
    const VersionBlock thrice(third);
    EXPECT_EQ(thrice.fixed(), (std::pair<std::wstring, std::wstring>{L"2.5.0.0", L"2.5.0.0"}));
    EXPECT_EQ(thrice.string(L"CompanyName"), L"ACME Labs");
    EXPECT_EQ(thrice.string(L"ProductName"), L"Viewer");
    EXPECT_EQ(thrice.string(L"FileVersion"), L"2.5");
}

BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    *reinterpret_cast<ULONG_PTR*>(found) = reinterpret_cast<ULONG_PTR>(name);
    return FALSE;
}

// The width of the icon that LoadImageW gives at this size; 0 when it fails.
int loadedIconWidth(HMODULE module, LPCWSTR name, int size, UINT flags = 0) {
    HICON icon = static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, size, size, flags));
    if (!icon) return 0;
    ICONINFO info{};
    BITMAP bitmap{};
    GetIconInfo(icon, &info);
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    return bitmap.bmWidth;
}

TEST(BrandTool, TheIconLoadsAtEverySizeItHas) {
    testsupport::TempFolder folder{L"icons"};
    const std::wstring output = folder / L"app.exe";
    const auto run = runBrand(folder, {L"--launcher", testsupport::builtLauncher(), L"--output", output, L"--icon",
                                       fixture(L"vendor.ico"), L"--icon", fixture(L"vendor-32.png"), L"--icon",
                                       fixture(L"vendor-48.png")});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    HMODULE module = LoadLibraryExW(output.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << GetLastError();
    ULONG_PTR group = 0;
    EnumResourceNamesW(module, RT_GROUP_ICON, firstName, reinterpret_cast<LONG_PTR>(&group));
    ASSERT_NE(group, 0u);
    for (const int size : {16, 24, 32, 48, 256})
        EXPECT_EQ(loadedIconWidth(module, reinterpret_cast<LPCWSTR>(group), size), size) << size << " pixels";
    FreeLibrary(module);
}

struct HostileIcon {
    const wchar_t* name;
    brand::Bytes file;
    const char* message;
    bool loads = false;  // whether LoadImageW makes an icon of it at its entry's size
};

// Icons the tool refuses, each loaded by Windows at the size its entry names.
// An entry that claims another size than its image's loads, stretched from
// the image: the tool refuses it all the same, since Windows picks an image
// by its entry and would show the small one blown up.
TEST(BrandTool, RefusesIconsThatWindowsCannotLoad) {
    using namespace brandtest;
    const std::vector<HostileIcon> icons = {
        {L"huge.ico",
         icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); brand::storeU32(b, 4, 100000); brand::storeU32(b, 8, 200000); return b; }()}}),
         "a bitmap of 100000x100000 pixels"},
        {L"headless.ico", icoFile({{16, 16, 1, 32, [] { Bytes b = bitmapImage(16, 32); b.resize(40); return b; }()}}),
         "cut short"},
        {L"header.ico", icoFile({{16, 16, 1, 32, pngImage(16, 16, PngChunks::HeaderOnly)}}), "cut short before its IEND"},
        {L"wrong-entry.ico", icoFile({{200, 200, 1, 32, bitmapImage(16, 32)}}), "its entry says 200x200 pixels", true},
    };
    testsupport::TempFolder folder{L"hostile"};
    for (const auto& icon : icons) {
        SCOPED_TRACE(testsupport::utf8(icon.name));
        const std::wstring path = folder / icon.name;
        testsupport::writeFile(path, std::string(icon.file.begin(), icon.file.end()));
        const std::wstring output = folder / L"out.exe";
        const auto run = runBrand(folder, {L"--launcher", testsupport::builtLauncher(), L"--output", output, L"--icon", path});
        EXPECT_EQ(run.exitCode, 1u) << run.output;
        EXPECT_NE(run.output.find(icon.message), std::string::npos) << run.output;
        EXPECT_FALSE(testsupport::fileExists(output));
        const int entrySize = icon.file[6] ? icon.file[6] : 256;
        EXPECT_EQ(loadedIconWidth(nullptr, path.c_str(), entrySize, LR_LOADFROMFILE), icon.loads ? entrySize : 0)
            << "LoadImageW at " << entrySize << " pixels";
    }
}

// A build script reads the tool's messages from a file or pipe: UTF-8, paths
// beyond the ANSI code page included (a UTF-8 locale under Wine:
// win_tests.brand_unicode_paths).
TEST(BrandUnicodePaths, WritesItsMessagesAsUtf8) {
    testsupport::TempFolder folder{L"utf8"};
    const std::wstring output = folder / L"\u00C9diteur \u20AC.exe";
    const auto run = runBrand(folder, {L"--launcher", testsupport::builtLauncher(), L"--output", output,
                                       L"--product-name", L"Viewer"});
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("wrote " + testsupport::utf8(output) + " with version information"), std::string::npos)
        << run.output;
}

} // namespace
