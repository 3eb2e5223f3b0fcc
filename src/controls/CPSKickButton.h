// The preset strip's momentary button (the MIDI store button): three
// frames of equal height, up, under the mouse and pressed. A left press
// sets pressedValue and tells the listener once; the button is held while
// the state is exactly the left button alone (a modifier ends the wait at
// once), then returns to 0 without a second notification.
#pragma once

#include "CKickButton.h"

class CPSKickButton : public CKickButton {
public:
    CPSKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint());
    ~CPSKickButton() override;

    // Frame k = whole part of 3 x value + 0.5 (value bounded to 0..1).
    void draw(CDrawContext* context) override;
    // The buttons argument is not used: the state is read from the context.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
};
