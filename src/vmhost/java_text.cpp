#include "vmhost/java_text.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendCodePoint(std::u16string& out, std::uint32_t c) {
    if (c <= 0xFFFF) {
        out += static_cast<char16_t>(c);
    } else if (c <= 0x10FFFF) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += kReplacement;
    }
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

std::u16string toUtf16(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (const wchar_t c : text) {
        if constexpr (sizeof(wchar_t) == 2)
            units += static_cast<char16_t>(c);
        else
            appendCodePoint(units, static_cast<std::uint32_t>(c));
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
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    return text;
}

std::wstring fromModifiedUtf8(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size());
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // True when the count bytes after the lead are continuation bytes.
    const auto continues = [&](std::size_t count) {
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
            units += static_cast<char16_t>(((lead & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && continues(2)) {
            units += static_cast<char16_t>(((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            i += 3;
        } else if ((lead & 0xF8) == 0xF0 && continues(3)) {
            appendCodePoint(units, ((lead & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) | ((at(i + 2) & 0x3Fu) << 6) |
                                       (at(i + 3) & 0x3Fu));
            i += 4;
        } else {
            units += kReplacement;
            i += 1;
        }
    }
    return fromUtf16(units);
}
