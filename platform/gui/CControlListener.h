// What a control tells the view that listens to it: its value changed, or
// it was clicked with modifier keys.
#pragma once

#include <cstdint>

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // Non-zero when the click was handled here.
    virtual int32_t controlModifierClicked(CControl* control, int32_t button) { return (void)control, (void)button, 0; }
};
