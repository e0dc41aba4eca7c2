#include "platform/image.h"

namespace platform {

// The host has no GDI+: every image loads as one of size 0, as one that
// cannot be decoded does under Windows, and renders to no bitmap.
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    handle_ = std::exchange(other.handle_, nullptr);
    return *this;
}
Bitmap::~Bitmap() = default;

Image Image::loadFile(const std::wstring&) { return {}; }
Image::~Image() = default;
Bitmap Image::render() const { return {}; }

void paintBitmap(WindowHandle, const Bitmap&) {}

} // namespace platform
