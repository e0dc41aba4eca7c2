/*
 * Decodes image files with GDI+ and turns them into plain GDI bitmaps that a window can copy
 * quickly. The first load fills one process-wide table of GDI+ functions and starts the library;
 * if either step fails, images stay empty. An image holds a GDI+ object only after a successful
 * start, so rendering and disposal use the table directly once they have seen that the object is
 * not null. Rendering draws through a temporary memory device context, and painting copies the
 * result without needing GDI+.
 */
#include "platform/image.h"
#include "platform/system_library.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// GDI+'s flat API, as its documentation declares it; the objects are opaque.
using GpStatus = int;
constexpr GpStatus kOk = 0;
constexpr int kInterpolationHighQualityBicubic = 7;
constexpr int kWrapTileFlipXY = 3;
constexpr int kUnitPixel = 2;
// Alpha is the top byte: FF is opaque, and the zeros below it are black.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Must keep the field order and types of GDI+'s own GdiplusStartupInput, since it is passed by
// address.
struct StartupInput {
    UINT32 version = 1;
    void* debugEventCallback = nullptr;
    BOOL suppressBackgroundThread = FALSE;
    BOOL suppressExternalCodecs = FALSE;
};

struct GdiPlus {
    GpStatus(WINAPI* startup)(ULONG_PTR*, const StartupInput*, void*) = nullptr;
    void(WINAPI* shutdown)(ULONG_PTR) = nullptr;
    GpStatus(WINAPI* createBitmapFromFile)(const WCHAR*, void**) = nullptr;
    GpStatus(WINAPI* getImageWidth)(void*, UINT*) = nullptr;
    GpStatus(WINAPI* getImageHeight)(void*, UINT*) = nullptr;
    GpStatus(WINAPI* disposeImage)(void*) = nullptr;
    GpStatus(WINAPI* createFromHdc)(HDC, void**) = nullptr;
    GpStatus(WINAPI* deleteGraphics)(void*) = nullptr;
    GpStatus(WINAPI* setInterpolationMode)(void*, int) = nullptr;
    GpStatus(WINAPI* createImageAttributes)(void**) = nullptr;
    GpStatus(WINAPI* disposeImageAttributes)(void*) = nullptr;
    GpStatus(WINAPI* setImageAttributesWrapMode)(void*, int, std::uint32_t, BOOL) = nullptr;
    GpStatus(WINAPI* drawImageRectRectI)(void*, void*, INT, INT, INT, INT, INT, INT, INT, INT, int, const void*,
                                         void*, void*) = nullptr;
    // Filled by startup and handed back to shutdown.
    ULONG_PTR token = 0;
    // True only when every function was found and startup succeeded; until then the table must not
    // be used.
    bool started = false;
};

constinit SystemLibrary gdiPlusLibrary{L"gdiplus.dll"};
GdiPlus gdiPlus;
std::once_flag gdiPlusOnce;

// The function type is deduced from the table's field, so the name and the field must belong
// together. A false result ends the chain of lookups.
template <typename Function>
bool resolve(const char* name, Function*& function) {
    function = gdiPlusLibrary.function<Function>(name).call;
    return function != nullptr;
}

void shutDownGdiPlus() { gdiPlus.shutdown(gdiPlus.token); }

// GDI+ from the system folder, started once per process on first use and
// shut down when the process exits.
const GdiPlus* startedGdiPlus() {
    // A failed attempt also counts as the one call: the lambda returns normally, so later loads
    // get null at once without trying again.
    std::call_once(gdiPlusOnce, [] {
        GdiPlus& g = gdiPlus;
        // Stops at the first missing function, which leaves the later fields null.
        const bool complete =
            resolve("GdiplusStartup", g.startup) && resolve("GdiplusShutdown", g.shutdown) &&
            resolve("GdipCreateBitmapFromFile", g.createBitmapFromFile) &&
            resolve("GdipGetImageWidth", g.getImageWidth) && resolve("GdipGetImageHeight", g.getImageHeight) &&
            resolve("GdipDisposeImage", g.disposeImage) && resolve("GdipCreateFromHDC", g.createFromHdc) &&
            resolve("GdipDeleteGraphics", g.deleteGraphics) &&
            resolve("GdipSetInterpolationMode", g.setInterpolationMode) &&
            resolve("GdipCreateImageAttributes", g.createImageAttributes) &&
            resolve("GdipDisposeImageAttributes", g.disposeImageAttributes) &&
            resolve("GdipSetImageAttributesWrapMode", g.setImageAttributesWrapMode) &&
            resolve("GdipDrawImageRectRectI", g.drawImageRectRectI);
        if (!complete) return;
        const StartupInput input;
        // The output argument may be null because the background thread is not suppressed.
        if (g.startup(&g.token, &input, nullptr) != kOk) return;
        g.started = true;
        // Registered only after a successful start, so the shutdown function and the token are
        // valid when it runs.
        std::atexit(shutDownGdiPlus);
    });
    return gdiPlus.started ? &gdiPlus : nullptr;
}

} // namespace

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    // Without this check, moving a bitmap onto itself would delete the handle it goes on holding.
    if (this != &other) {
        if (handle_) DeleteObject(static_cast<HGDIOBJ>(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Bitmap::~Bitmap() {
    if (handle_) DeleteObject(static_cast<HGDIOBJ>(handle_));
}

Image Image::loadFile(const std::wstring& path) {
    Image image;
    const GdiPlus* g = startedGdiPlus();
    if (!g) return image;
    // The status is not looked at: what could not be loaded has no size.
    (void)g->createBitmapFromFile(path.c_str(), &image.image_);
    if (!image.image_) return image;
    // Zero beforehand, so that a size that cannot be read counts as 0.
    UINT width = 0;
    UINT height = 0;
    (void)g->getImageWidth(image.image_, &width);
    (void)g->getImageHeight(image.image_, &height);
    image.width_ = static_cast<int>(width);
    image.height_ = static_cast<int>(height);
    return image;
}

Image::~Image() {
    // Null in an image that never loaded or was moved from; otherwise GDI+ was started and the
    // function is there.
    if (image_) gdiPlus.disposeImage(image_);
}

Bitmap Image::render() const {
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, not the memory one: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would have no colours.
    Bitmap bitmap(CreateCompatibleBitmap(screen, width_, height_));
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) {
        if (memory) DeleteDC(memory);
        return bitmap;
    }
    const HGDIOBJ previous = SelectObject(memory, static_cast<HGDIOBJ>(bitmap.handle()));
    void* graphics = nullptr;
    // image_ is tested first, because without a loaded image the function pointer may be null.
    if (image_ && gdiPlus.createFromHdc(memory, &graphics) == kOk) {
        gdiPlus.setInterpolationMode(graphics, kInterpolationHighQualityBicubic);
        void* attributes = nullptr;
        gdiPlus.createImageAttributes(&attributes);
        // The attributes are optional: drawing accepts null and then uses its default wrapping.
        if (attributes) gdiPlus.setImageAttributesWrapMode(attributes, kWrapTileFlipXY, kOpaqueBlack, FALSE);
        // Target and source rectangles are equal, so an image of 64 by 48 pixels is drawn from 0,
        // 0, 64, 48 to the same place, unscaled.
        gdiPlus.drawImageRectRectI(graphics, image_, 0, 0, width_, height_, 0, 0, width_, height_, kUnitPixel,
                                   attributes, nullptr, nullptr);
        if (attributes) gdiPlus.disposeImageAttributes(attributes);
        // The graphics object draws into the memory context, so it goes before that context does.
        gdiPlus.deleteGraphics(graphics);
    }
    // A bitmap can be selected into only one device context at a time; it is released here so that
    // paintBitmap() can select it later.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return bitmap;
}

void paintBitmap(WindowHandle window, const Bitmap& bitmap) {
    PAINTSTRUCT paint;
    // Called even when there is no bitmap: BeginPaint validates the window's update region,
    // without which WM_PAINT would keep coming.
    HDC target = BeginPaint(static_cast<HWND>(window), &paint);
    if (target && bitmap) {
        // The size is read from the bitmap itself, so callers need not keep the image.
        BITMAP size{};
        GetObjectW(static_cast<HGDIOBJ>(bitmap.handle()), sizeof size, &size);
        HDC memory = CreateCompatibleDC(target);
        const HGDIOBJ previous = SelectObject(memory, static_cast<HGDIOBJ>(bitmap.handle()));
        BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
        // Deselected before the context is deleted, which leaves the caller's bitmap free for the
        // next paint.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    EndPaint(static_cast<HWND>(window), &paint);
}

} // namespace platform
