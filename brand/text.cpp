/*
 * Converts between UTF-8, UTF-16 code units and little-endian UTF-16 bytes, and compares text
 * without regard to ASCII letter case. Decoding is strict and returns a failure naming the byte
 * offset, while encoding cannot fail and puts a replacement character where it meets half a pair.
 * The functions keep no state between calls.
 */
#include "text.h"

#include "platform/utf16.h"

namespace brand {

Result<std::u16string> decodeUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t code;
        char32_t smallest;
        // The high bits of the lead byte give the length of the sequence. A continuation byte in
        // the lead position, 0x80 to 0xBF, matches none of the three patterns and fails.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return failure("not UTF-8 (byte " + std::to_string(i) + ")");
        }
        // Keeps text[i + k] below within the text; i is less than the size here, so the
        // subtraction cannot wrap.
        if (text.size() - i < length) return failure("not UTF-8 (cut short at byte " + std::to_string(i) + ")");
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return failure("not UTF-8 (byte " + std::to_string(i + k) + ")");
            code = (code << 6) | (next & 0x3F);
        }
        // C0 AF would decode to 0x2F, which is below the smallest value for two bytes, so this
        // overlong form is refused.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return failure("not UTF-8 (byte " + std::to_string(i) + ")");
        appendUtf16(out, code);
        i += length;
    }
    return out;
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra increment skips the
            // low half just used.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

Bytes utf16LittleEndian(std::u16string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string fromUtf16LittleEndian(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

} // namespace brand
