// A momentary button: frame 0 (up) while the value is 0, frame 1 (pressed,
// one frame height lower in the bitmap) otherwise. mouse: between beginEdit
// and endEdit the value is the maximum while the cursor is on the button
// (edges included) and the minimum off it; on release it returns to the
// minimum and the listener is told.
#pragma once

#include "CControl.h"

class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                CBitmap* background, const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CKickButton"; }

protected:
    int32_t heightOfOneImage;
    CPoint offset;
};
