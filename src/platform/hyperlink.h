#pragma once
// A static text control made a hyperlink: its own text is both the label and
// the address. Drawn underlined in the link colour (the visited colour once
// opened), with the hand cursor and a tooltip showing the address; a click,
// Enter or Space opens the address with the shell's "open" verb.

#include "platform/handles.h"
#include "platform/system_library.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

struct LinkColours {
    Colour link{0, 0, 255};
    Colour visited{128, 0, 128};
    friend bool operator==(const LinkColours&, const LinkColours&) = default;
};

// Three decimal numbers from 0 to 255 separated by ",", as the browser
// settings store a colour ("0,0,255"); blanks around a number are allowed.
[[nodiscard]] std::optional<Colour> parseAnchorColour(const std::wstring& text);

// Blue and purple, or the user's browser settings under HKEY_CURRENT_USER
// "Software\Microsoft\Internet Explorer\Settings" ("Anchor Color", "Anchor
// Color Visited") where they hold a colour.
[[nodiscard]] LinkColours userLinkColours();

class Hyperlink {
public:
    Hyperlink();
    ~Hyperlink();
    Hyperlink(const Hyperlink&) = delete;
    Hyperlink& operator=(const Hyperlink&) = delete;

    // Told when a library the link needs cannot be loaded: the common
    // controls when it is attached, the shell when it is opened.
    using FailureReport = std::function<void(const LoadFailure&)>;

    // Takes over the drawing, mouse and keyboard handling of the control and
    // adds the tooltip. False when the control is null or cannot be taken
    // over; the control then stays a plain text.
    bool attach(WindowHandle control, FailureReport reportFailure = {});

    // The address was opened at least once.
    [[nodiscard]] bool visited() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
