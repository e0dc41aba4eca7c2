/*
 * Shows the splash image in a popup of the image's own size. createSplashWindow registers the
 * class, renders the image into bitmap_ and creates the window; onMessage then paints from that
 * bitmap, so the image is not decoded again for a repaint.
 */
#include "splash/splash_window.h"

bool wantsSplashShadow(const std::wstring& setting) { return setting == L"true"; }

std::uint32_t splashClassStyle(bool shadow) {
    const std::uint32_t style = platform::kClassDoubleClicks | platform::kClassSaveBits;
    return shadow ? style | platform::kClassDropShadow : style;
}

bool registerSplashClass(bool shadow, const std::function<bool(std::uint32_t classStyle)>& registerClass) {
    if (registerClass(splashClassStyle(shadow))) return true;
    // A system that refuses the shadow still gets its splash.
    return shadow && registerClass(splashClassStyle(false));
}

// A 400 by 300 image on a 1920 by 1080 screen goes to x 760, y 390; one 2000 wide starts at x -40.
platform::WindowBounds splashWindowBounds(platform::ScreenSize screen, int imageWidth, int imageHeight) {
    return {(screen.width - imageWidth) / 2, (screen.height - imageHeight) / 2, imageWidth, imageHeight};
}

platform::WindowHandle SplashWindow::createSplashWindow(const std::wstring& imagePath, bool shadow) {
    (void)registerSplashClass(shadow, [](std::uint32_t classStyle) {
        return platform::registerWindowClass(kSplashWindowClass, classStyle);
    });
    const platform::Image image = platform::Image::loadFile(imagePath);
    // Rendered before the window exists, so that the first WM_PAINT already finds the bitmap.
    bitmap_ = image.render();
    const platform::WindowBounds bounds =
        splashWindowBounds(platform::primaryScreenSize(), image.width(), image.height());
    return create(kSplashWindowClass, platform::kStylePopup, platform::kExtendedToolWindow, bounds);
}

bool SplashWindow::onMessage(unsigned message, std::uintptr_t, std::intptr_t, std::intptr_t& result) {
    switch (message) {
    case platform::kMessagePaint:
        platform::paintBitmap(handle(), bitmap_);
        result = 0;
        return true;
    case platform::kMessageEraseBackground:
        // Non-zero tells Windows that the background is done, which avoids a flash of the class
        // brush before the image.
        result = 1;
        return true;
    default:
        return false;
    }
}
