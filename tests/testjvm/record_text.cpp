/*
 * Turns UTF-16 wide strings into UTF-8 bytes and back, with backslash escapes for one field of a
 * line or without them. Both encoders walk the text with forEachCodePoint, and both decoders go
 * through decodeUtf8 and appendUtf16, so they differ only in escapes and lone surrogates. A line
 * has to be split at its tabs before its fields are unescaped, because unescaping brings real tabs
 * back. No state is kept, and bad UTF-8 is replaced while the rest is still read.
 */
#include "record_text.h"

#include "platform/utf16.h"

#include <cstdint>

namespace testjvm {

namespace {

void appendUtf16(std::wstring& out, std::uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        // U+1F600 leaves 0xF600 here, which gives the pair 0xD83D (0xD800 + 0x3D) and 0xDE00
        // (0xDC00 + 0x200).
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
}

const char hexDigits[] = "0123456789ABCDEF";

// Decodes one UTF-8 sequence at text[i]; advances i; U+FFFD for a bad one.
std::uint32_t decodeUtf8(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])); };
    const std::uint32_t first = byte(i);
    int extra = 0;
    std::uint32_t code = 0;
    if (first < 0x80) { ++i; return first; }
    if ((first & 0xE0) == 0xC0) { extra = 1; code = first & 0x1F; }
    else if ((first & 0xF0) == 0xE0) { extra = 2; code = first & 0x0F; }
    else if ((first & 0xF8) == 0xF0) { extra = 3; code = first & 0x07; }
    else { ++i; return 0xFFFD; }
    // Tested before any continuation byte is read. Like the other failures it steps over the first
    // byte only, so the following bytes are decoded afresh and the caller's loop still advances.
    if (i + static_cast<std::size_t>(extra) >= text.size()) { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        const std::uint32_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        // For the bytes E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return code;
}

} // namespace

std::string escapeField(const std::wstring& text) {
    std::string out;
    forEachCodePoint(text, [&](std::uint32_t code, bool lone) {
        switch (code) {
        case '\\': out += "\\\\"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: break;
        }
        // Four digits are enough: control characters and lone surrogates all lie below 0x10000.
        if (lone || code < 0x20 || code == 0x7F) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += hexDigits[(code >> shift) & 0xF];
            return;
        }
        appendUtf8(out, code);
    });
    return out;
}

std::wstring unescapeField(const std::string& field) {
    std::wstring out;
    std::size_t i = 0;
    while (i < field.size()) {
        // A backslash at the very end has no letter after it and is kept as plain text.
        if (field[i] != '\\' || i + 1 == field.size()) {
            appendUtf16(out, decodeUtf8(field, i));
            continue;
        }
        const char kind = field[i + 1];
        i += 2;
        switch (kind) {
        case '\\': out += L'\\'; break;
        case 't': out += L'\t'; break;
        case 'n': out += L'\n'; break;
        case 'r': out += L'\r'; break;
        case 'u': {
            std::uint32_t unit = 0;
            int digits = 0;
            for (; digits < 4 && i < field.size(); ++digits, ++i) {
                const char c = field[i];
                const int value = c >= '0' && c <= '9' ? c - '0'
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : -1;
                if (value < 0) break;
                unit = unit * 16 + static_cast<std::uint32_t>(value);
            }
            // Stored as a single unit without a surrogate check, so that a lone surrogate comes
            // back as it was.
            out += static_cast<wchar_t>(digits == 4 ? unit : 0xFFFD);
            break;
        }
        default:  // an unknown escape stands for itself
            out += L'\\';
            out += static_cast<wchar_t>(static_cast<unsigned char>(kind));
            break;
        }
    }
    return out;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        // The rest is a field even when empty, so a trailing tab yields a last empty field.
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string toUtf8(const std::wstring& text) {
    std::string out;
    forEachCodePoint(text, [&](std::uint32_t code, bool lone) { appendUtf8(out, lone ? 0xFFFD : code); });
    return out;
}

std::wstring fromUtf8(const std::string& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) appendUtf16(out, decodeUtf8(text, i));
    return out;
}

} // namespace testjvm
