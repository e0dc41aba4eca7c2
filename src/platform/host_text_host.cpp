/*
 * Converts between wide text and UTF-8 one code point at a time, and builds native paths on top of
 * that.
 */
#include "platform/host_text.h"
#include "platform/utf16.h"

#include <cstdint>

namespace platform::host {

std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t wide : text) appendUtf8(out, static_cast<char32_t>(wide));
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t c = lead;
        std::size_t extra = 0;
        // The lead byte gives the first bits and the number of bytes to follow: C3 A9 starts with
        // 3, and 3 * 64 + 41 gives 233.
        if (lead >= 0xF0) { c = lead & 0x07; extra = 3; }
        else if (lead >= 0xE0) { c = lead & 0x0F; extra = 2; }
        else if (lead >= 0xC0) { c = lead & 0x1F; extra = 1; }
        ++i;
        // Stops at the end of the text even if the sequence is cut short.
        for (std::size_t k = 0; k < extra && i < text.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::string toNativePath(const std::wstring& path) {
    std::string native = toUtf8(path);
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

} // namespace platform::host
