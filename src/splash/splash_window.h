#pragma once
// The launcher's own splash: a borderless popup showing the splash image,
// centred on the primary screen, optionally with a drop shadow. It lives on
// a thread of its own, which only pumps its messages, and it owns the
// launcher's message boxes while it exists.

#include "platform/image.h"
#include "platform/window.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr wchar_t kSplashWindowClass[] = L"SplashScreenWindow";

// "Splash Screen Shadow" asks for a shadow only when it is exactly "true".
[[nodiscard]] bool wantsSplashShadow(const std::wstring& setting);

// CS_DBLCLKS | CS_SAVEBITS, and CS_DROPSHADOW for a shadow.
[[nodiscard]] std::uint32_t splashClassStyle(bool shadow);

// Registers the class through registerClass: with the shadow when one is
// wanted and, should that fail, once more without it. Later calls in a
// process find the class there and change nothing.
bool registerSplashClass(bool shadow, const std::function<bool(std::uint32_t classStyle)>& registerClass);

// The window's place and size: the image's size, centred on the screen
// with division that truncates toward zero, and not clamped to the screen,
// so an image larger than the screen starts at negative coordinates.
[[nodiscard]] platform::WindowBounds splashWindowBounds(platform::ScreenSize screen, int imageWidth, int imageHeight);

class SplashWindow : public platform::Window {
public:
    // Registers the class, decodes the image and draws it once into the
    // window's bitmap, and creates the window (not yet shown). An image that
    // cannot be loaded gives a window of size 0. Null when the window
    // cannot be created.
    platform::WindowHandle createSplashWindow(const std::wstring& imagePath, bool shadow);

protected:
    // WM_PAINT copies the bitmap; WM_ERASEBKGND erases nothing, since the
    // image covers the window.
    bool onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

private:
    platform::Bitmap bitmap_;
};
