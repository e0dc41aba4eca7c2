/*
 * Converts between wide text and the VM's modified UTF-8, with UTF-16 code units as the step
 * between. Decoding picks a branch by the lead byte and replaces what fits none; encoding treats
 * each unit separately, surrogates included.
 */
#include "vmhost/java_text.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::wstring fromModifiedUtf8(std::string_view bytes) {
    std::u16string units;
    // No branch yields more units than it reads bytes, so this is enough room.
    units.reserve(bytes.size());
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // True when the count bytes after the lead are continuation bytes.
    const auto continues = [&](std::size_t count) {
        // A sequence cut off by the end of the input counts as malformed, and no byte past the end
        // is read.
        if (i + count >= bytes.size()) return false;
        for (std::size_t k = 1; k <= count; ++k)
            if (!isContinuation(at(i + k))) return false;
        return true;
    };
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            units += static_cast<char16_t>(lead);
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && continues(1)) {
            // C3 A9 gives (3 << 6) | 0x29 = U+00E9.
            units += static_cast<char16_t>(((lead & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && continues(2)) {
            // A surrogate passes as a unit of its own: ED A0 BD gives D83D.
            units += static_cast<char16_t>(((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            i += 3;
        } else if ((lead & 0xF8) == 0xF0 && continues(3)) {
            // F0 9F 98 80 gives U+1F600, which takes two units.
            appendUtf16(units, ((lead & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) | ((at(i + 2) & 0x3Fu) << 6) |
                                       (at(i + 3) & 0x3Fu));
            i += 4;
        } else {
            units += kReplacement;
            // Only one byte is skipped, so C3 41 gives U+FFFD and then "A".
            i += 1;
        }
    }
    return fromUtf16(units);
}

std::string toModifiedUtf8(std::wstring_view text) {
    std::string bytes;
    for (const char16_t unit : toUtf16(text)) {
        // Zero goes to the two-byte branch, which keeps zero bytes out of the result, so a C
        // string made from it is not cut short.
        if (unit != 0 && unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}
