// A control that draws nothing and lies over part of the panel (the
// delay-time display, the gap between the step buttons) so that a drag
// there changes a value: always the accelerated drag, with no default-value
// gesture. The wheel adds distance x wheel increment (a tenth of it with
// Shift), bounded, and tells the listener between beginEdit and endEdit if
// the value changed.
#pragma once

#include "CControl.h"

class CInvisibleSlider : public CControl {
public:
    CInvisibleSlider(const CRect& size, CControlListener* listener, int32_t tag);
    ~CInvisibleSlider() override;

    // Only marks the view clean.
    void draw(CDrawContext* context) override;
    // The buttons argument is not used: the state is read from the context.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    using CControl::onWheel; // the axis overload forwards to the one above
};
