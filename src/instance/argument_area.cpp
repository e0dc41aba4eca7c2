/*
 * Converts arguments to zero-terminated UTF-16 bytes in a fixed area and back. Sizing, writing and
 * reading rely on one layout, low byte first, so a change to one must be carried through the
 * others.
 */
#include "instance/argument_area.h"

#include "instance/instance_block.h"
#include "platform/utf16.h"

#include <algorithm>
#include <cstring>

std::size_t forwardedArgumentBytes(const ArgumentList& arguments) {
    // For "ab" and an empty argument: 2 + (4 + 2) + (0 + 2) = 10 bytes.
    std::size_t bytes = 2;
    for (const auto& argument : arguments) bytes += 2 * toUtf16(argument).size() + 2;
    return bytes;
}

bool argumentsFitArea(const ArgumentList& arguments) {
    return forwardedArgumentBytes(arguments) <= kWritableArgumentBytes;
}

void writeArgumentArea(std::uint8_t* area, const ArgumentList& arguments) {
    std::memset(area, 0, kWritableArgumentBytes);
    // The closing terminator's two bytes always stay zero.
    const std::size_t limit = kWritableArgumentBytes - 2;
    std::size_t at = 0;
    const auto put = [&](char16_t unit) {
        // Once full, at stays put, so all later units are dropped too; the zeros from memset then
        // end the cut argument.
        if (at + 2 > limit) return;
        area[at] = static_cast<std::uint8_t>(unit & 0xFF);
        area[at + 1] = static_cast<std::uint8_t>(unit >> 8);
        at += 2;
    };
    for (const auto& argument : arguments) {
        for (const char16_t unit : toUtf16(argument)) put(unit);
        put(u'\0');
    }
}

ArgumentList readArgumentArea(const std::uint8_t* area, std::size_t size) {
    const std::size_t units = size / 2;
    const auto unitAt = [area](std::size_t index) {
        return static_cast<char16_t>(area[2 * index] | (area[2 * index + 1] << 8));
    };
    ArgumentList arguments;
    std::u16string current;
    for (std::size_t index = 0; index < units; ++index) {
        const char16_t unit = unitAt(index);
        if (unit != u'\0') {
            current.push_back(unit);
            continue;
        }
        arguments.push_back(fromUtf16(current));
        current.clear();
        // The bound keeps the look-ahead inside the area when the terminator is its last unit.
        if (index + 1 < units && unitAt(index + 1) == u'\0') return arguments;
    }
    return arguments;
}
