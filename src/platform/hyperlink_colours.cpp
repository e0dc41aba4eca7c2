/*
 * Works out the colours of links: userLinkColours starts from the defaults and replaces each one
 * only if the registry holds a text that parseAnchorColour accepts. The two values are
 * independent, so a bad one does not affect the other.
 */
#include "platform/hyperlink.h"

#include "platform/registry.h"

#include <array>

namespace platform {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

} // namespace

// Reads strictly from left to right: "0, 128,255" gives 0, 128 and 255, while "0,,5", "1,2" and
// "1,2,3,4" give nullopt.
std::optional<Colour> parseAnchorColour(const std::wstring& text) {
    std::array<int, 3> values{};
    std::size_t position = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) {
            if (position >= text.size() || text[position] != L',') return std::nullopt;
            ++position;
        }
        while (position < text.size() && isBlank(text[position])) ++position;
        const std::size_t start = position;
        int value = 0;
        while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') {
            value = value * 10 + (text[position] - L'0');
            // Tested after every digit, so a long row of digits is refused before value can
            // overflow.
            if (value > 255) return std::nullopt;
            ++position;
        }
        // No digit was read, as with an empty field or a minus sign.
        if (position == start) return std::nullopt;
        while (position < text.size() && isBlank(text[position])) ++position;
        values[index] = value;
    }
    if (position != text.size()) return std::nullopt;
    return Colour{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
                  static_cast<std::uint8_t>(values[2])};
}

LinkColours userLinkColours() {
    LinkColours colours;
    const auto settings = RegistryKey::openForReading(
        RegistryRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\Settings", RegistryView::Native);
    if (!settings) return colours;
    if (const auto text = settings.textValue(L"Anchor Color"))
        if (const auto colour = parseAnchorColour(*text)) colours.link = *colour;
    if (const auto text = settings.textValue(L"Anchor Color Visited"))
        if (const auto colour = parseAnchorColour(*text)) colours.visited = *colour;
    return colours;
}

} // namespace platform
