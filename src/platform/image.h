#pragma once
// Pictures for our own windows: image files decoded by GDI+ and drawn once
// into GDI bitmaps, which a window then only copies. GDI+ is loaded from the
// system folder on first use and started once per process; a launch that
// shows no picture never loads it.

#include "platform/handles.h"

#include <string>
#include <utility>

namespace platform {

// An owned GDI bitmap (DeleteObject when it goes).
class Bitmap {
public:
    Bitmap() = default;
    explicit Bitmap(void* handle) noexcept : handle_(handle) {}
    Bitmap(Bitmap&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    [[nodiscard]] void* handle() const noexcept { return handle_; }
    [[nodiscard]] explicit operator bool() const noexcept { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// A GDI+ image decoded from a file (GdipDisposeImage when it goes).
class Image {
public:
    // GdipCreateBitmapFromFile. Whatever cannot be loaded (a missing or
    // damaged file, a folder, GDI+ itself unavailable) gives an image of
    // width and height 0.
    static Image loadFile(const std::wstring& path);

    Image() = default;
    Image(Image&& other) noexcept
        : image_(std::exchange(other.image_, nullptr)), width_(other.width_), height_(other.height_) {}
    Image& operator=(Image&&) = delete;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    [[nodiscard]] int width() const noexcept { return width_; }
    [[nodiscard]] int height() const noexcept { return height_; }

    // A bitmap compatible with the screen, of the image's size, with the
    // whole image drawn into it at its own size: high-quality bicubic
    // interpolation, tile-flip-XY wrapping with opaque black (so that the
    // edges blend with the image's own pixels, not with the background), no
    // colour key (nothing becomes transparent).
    [[nodiscard]] Bitmap render() const;

private:
    void* image_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The WM_PAINT of a window that shows a bitmap: BeginPaint, the bitmap
// copied (SRCCOPY) to 0, 0 at its own width and height, EndPaint. Without a
// bitmap nothing is copied.
void paintBitmap(WindowHandle window, const Bitmap& bitmap);

} // namespace platform
