/*
 * Converts wide text to and from UTF-16 and UTF-8, with the size of wchar_t chosen at compile
 * time. Conversions to text append one character at a time, and the byte forms go through UTF-16
 * units, so surrogate handling stays in one place.
 */
#include "platform/utf16.h"

#include <cstdint>

namespace {

bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

void appendUtf16(std::u16string& out, char32_t codePoint) {
    std::uint32_t c = codePoint;
    if (c <= 0xFFFF) {
        out += static_cast<char16_t>(c);
    } else if (c <= 0x10FFFF) {
        // U+1F600 leaves 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
        // give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += u'\xFFFD';
    }
}

void appendUtf8(std::string& out, char32_t codePoint) {
    // The replacement is chosen first, so an out-of-range value takes the three-byte branch.
    std::uint32_t c = codePoint > 0x10FFFF ? 0xFFFD : codePoint;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: 4, 6 and 6 bits under their marker bits.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    // forEachCodePoint has already joined valid pairs, so only lone surrogates are replaced.
    forEachCodePoint(text, [&out](char32_t code, bool unpaired) { appendUtf8(out, unpaired ? U'\xFFFD' : code); });
    return out;
}

std::u16string toUtf16(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (const wchar_t c : text) {
        if constexpr (sizeof(wchar_t) == 2)
            units += static_cast<char16_t>(c);
        else
            appendUtf16(units, static_cast<char32_t>(c));
    }
    return units;
}

std::wstring fromUtf16(std::u16string_view units) {
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        if constexpr (sizeof(wchar_t) == 2) {
            text += static_cast<wchar_t>(unit);
        } else if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i then skips
            // the low half.
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    return text;
}

std::string toUtf16LittleEndian(std::wstring_view text) {
    const std::u16string units = toUtf16(text);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        // Low byte first: U+20AC is written as AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

std::wstring fromUtf16LittleEndian(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The bound i + 1 leaves out an odd last byte. Without the unsigned casts, a byte from 0x80 up
    // could be sign-extended and spoil the other half of the unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return fromUtf16(units);
}
