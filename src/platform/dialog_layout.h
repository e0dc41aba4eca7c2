#pragma once
// A resizable dialog: its controls follow the change of the dialog's client
// size, a size grip sits in the bottom-right corner (hidden while the dialog
// is maximized), and the dialog cannot be made smaller than it was at first.

#include "platform/handles.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform {

// How a control follows the dialog; the flags combine.
enum ControlAnchor : unsigned {
    kAnchorStay = 0,
    kAnchorMoveRight = 1,   // the change of width is added to its left edge
    kAnchorMoveDown = 2,    // the change of height is added to its top edge
    kAnchorGrowWidth = 4,   // the change of width is added to its width
    kAnchorGrowHeight = 8,  // the change of height is added to its height
};

struct AnchoredControl {
    int controlId;
    unsigned anchor;
};

class DialogLayout {
public:
    // At WM_INITDIALOG: records the dialog's present size as its minimum and
    // where each control is, and adds the size grip.
    void attach(WindowHandle dialog, std::initializer_list<AnchoredControl> controls);
    // WM_SIZE and WM_GETMINMAXINFO; true when the message was answered.
    bool handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    struct Placement {
        WindowHandle control;
        int left, top, width, height;
        unsigned anchor;
    };
    void arrange(int clientWidth, int clientHeight) const;

    WindowHandle dialog_ = nullptr;
    WindowHandle sizeGrip_ = nullptr;
    int initialClientWidth_ = 0;
    int initialClientHeight_ = 0;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    std::vector<Placement> placements_;
};

} // namespace platform
