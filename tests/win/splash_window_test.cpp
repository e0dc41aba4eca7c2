// The splash window's pieces in this process under Wine: GDI+ decoding and
// drawing an image into a bitmap pixel for pixel, and the splash thread,
// which ends whenever it is told to, from any thread, however often.
#include "core/launcher.h"
#include "fixtures/discovery_fixtures.h"
#include "platform/image.h"
#include "support/images.h"
#include "support/test_files.h"
#include "win/loader_lock_hold.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

using testsupport::LoaderLockHold;
using testsupport::Picture;
using testsupport::TempFolder;

// The pixels of a bitmap, 0x00RRGGBB from the top row down.
Picture bitmapPixels(const platform::Bitmap& bitmap) {
    BITMAP size{};
    GetObjectW(static_cast<HGDIOBJ>(bitmap.handle()), sizeof size, &size);
    Picture picture{size.bmWidth, size.bmHeight, {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    picture.pixels.resize(static_cast<std::size_t>(size.bmWidth) * size.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, static_cast<HBITMAP>(bitmap.handle()), 0, static_cast<UINT>(size.bmHeight),
              picture.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (auto& p : picture.pixels) p &= 0x00FFFFFF;
    return picture;
}

struct ImageCase {
    const char* name;
    void (*write)(const std::wstring& path, const Picture& picture);
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class ImageRendering : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageRendering, DrawsTheImageOnceIntoABitmapOfItsSizeWithItsOwnPixels) {
    const TempFolder folder{L"image"};
    const Picture picture = testsupport::patternPicture(97, 61);
    const std::wstring path = folder / L"picture";
    GetParam().write(path, picture);
    const platform::Image image = platform::Image::loadFile(path);
    ASSERT_EQ(image.width(), 97);
    ASSERT_EQ(image.height(), 61);
    const platform::Bitmap bitmap = image.render();
    ASSERT_TRUE(bitmap);
    const Picture drawn = bitmapPixels(bitmap);
    ASSERT_EQ(drawn.width, 97);
    ASSERT_EQ(drawn.height, 61);
    int differing = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i) differing += drawn.pixels[i] != picture.pixels[i];
    // Edges included: the wrap mode keeps the black background out of them.
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageRendering,
                         testing::Values(ImageCase{"bmp", testsupport::writeBmp}, ImageCase{"png", testsupport::writePng}),
                         [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(ImageLoading, WhatCannotBeDecodedHasSizeZero) {
    const TempFolder folder{L"image"};
    testsupport::makeFolders(folder / L"folder.png");
    testsupport::writeFile(folder / L"text.png", "not a picture");
    testsupport::writeFile(folder / L"empty.bmp", "");
    for (const wchar_t* name : {L"missing.png", L"folder.png", L"text.png", L"empty.bmp", L""}) {
        SCOPED_TRACE(testsupport::utf8(name));
        const platform::Image image = platform::Image::loadFile(*name ? folder / name : L"");
        EXPECT_EQ(image.width(), 0);
        EXPECT_EQ(image.height(), 0);
        (void)image.render();  // nothing to draw, and nothing goes wrong
    }
}

// ---- the splash thread ----

std::vector<HWND> threadSplashWindows(std::uint32_t threadId) {
    std::vector<HWND> found;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(window, name, 64) && std::wstring(name) == L"SplashScreenWindow")
                reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(SplashThread, ClosingWithoutASplashDoesNothing) {
    Launcher launcher;
    launcher.closeSplashWindow();
    launcher.closeSplashWindow();
    EXPECT_FALSE(launcher.splashWindow);
    EXPECT_EQ(launcher.messageOwnerWindow.load(), nullptr);
}

// closeSplashWindow is called while the splash thread has not even started
// its own code: the WM_QUITs posted then find no message queue, and it
// still returns once the thread has made its window and ended.
TEST(SplashThread, EndsWhenToldToQuitBeforeItsWindowExists) {
    const TempFolder folder{L"splash"};
    testsupport::writePng(folder / L"splash.png", testsupport::patternPicture(40, 30));
    Launcher launcher;
    launcher.splashImagePath = folder / L"splash.png";

    // The closing thread exists before the lock is taken: a new thread could
    // not start while it is held.
    std::promise<void> closeNow;
    std::promise<void> closed;
    std::thread closer([&] {
        (void)GetDesktopWindow();  // its user32 state is made before the hold
        closeNow.get_future().wait();
        launcher.closeSplashWindow();
        closed.set_value();
    });
    auto closedFuture = closed.get_future();
    {
        LoaderLockHold hold;
        ASSERT_TRUE(hold.waitUntilHeld());
        launcher.startSplashWindow();
        ASSERT_TRUE(launcher.splashWindow);
        const std::uint32_t thread = launcher.splashThread.id();
        closeNow.set_value();
        EXPECT_EQ(closedFuture.wait_for(300ms), std::future_status::timeout) << "returned before the thread ran";
        EXPECT_FALSE(platform::postQuit(thread)) << "the thread has no message queue yet";
        EXPECT_EQ(launcher.messageOwnerWindow.load(), nullptr);
        EXPECT_TRUE(threadSplashWindows(thread).empty());
        hold.release();
    }
    // A closer that never returns cannot be joined: the test ends the process.
    ASSERT_EQ(closedFuture.wait_for(30s), std::future_status::ready) << "the splash thread did not end";
    closer.join();
    EXPECT_FALSE(launcher.splashWindow);
    EXPECT_EQ(launcher.messageOwnerWindow.load(), nullptr);
}

TEST(SplashThread, OwnsMessageBoxesWhileItsWindowExistsAndEndsFromAnyThreadAnyNumberOfTimes) {
    const TempFolder folder{L"splash"};
    testsupport::writeBmp(folder / L"splash.bmp", testsupport::patternPicture(40, 30));
    Launcher launcher;
    launcher.splashImagePath = folder / L"splash.bmp";
    launcher.startSplashWindow();
    const std::uint32_t thread = launcher.splashThread.id();
    // The handle is published as soon as the window exists, then it is shown.
    HWND window = nullptr;
    for (int i = 0; i < 3000 && !(window && IsWindowVisible(window)); ++i) {
        window = static_cast<HWND>(launcher.messageOwnerWindow.load());
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(window, nullptr) << "no window";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(threadSplashWindows(thread), std::vector<HWND>{window});

    std::vector<std::thread> closers;
    for (int i = 0; i < 4; ++i) closers.emplace_back([&] { launcher.closeSplashWindow(); });
    for (auto& closer : closers) closer.join();
    // Every caller returned only after the thread ended and took its window.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(launcher.messageOwnerWindow.load(), nullptr);
    EXPECT_FALSE(launcher.splashWindow);
    launcher.closeSplashWindow();
    EXPECT_FALSE(launcher.splashWindow);
}

} // namespace
