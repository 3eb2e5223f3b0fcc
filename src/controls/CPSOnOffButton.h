// The preset strip's toggle (MIDI learn and unlearn): three frames of a
// third of the bitmap's height each, off, under the mouse and on. A left
// click, whatever the modifiers, turns it on (2/3) from any frame but the
// last and off (0) from the last, then tells the listener.
#pragma once

#include "COnOffButton.h"

class CPSOnOffButton : public COnOffButton {
public:
    CPSOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background);
    ~CPSOnOffButton() override;

    // Frame k = whole part of 3 x value + 0.5.
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    static constexpr float kOnValue = 2.0f / 3.0f;

private:
    int32_t frameIndex() const;
};
