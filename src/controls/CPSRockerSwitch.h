// The preset strip's previous/next stepper: five frames, both arrows
// plain, left or right under the mouse (-0.5, +0.5), left or right pressed
// (-1, +1). Always split into a left and a right half, whatever the style;
// the middle column belongs to the left half. A press reports -1 or +1
// while the cursor is on a half and the value at the click while it is off
// the control, once each time that changes; it lasts while any button or
// modifier is held and ends at 0 without a notification.
#pragma once

#include "CRockerSwitch.h"

class CPSRockerSwitch : public CRockerSwitch {
public:
    CPSRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                    CBitmap* background, const CPoint& offset = CPoint(), int32_t style = kHorizontal);
    ~CPSRockerSwitch() override;

    // Opaque, from (0, k x frame height); the offset is not used. Without a
    // bitmap nothing is drawn and the control stays dirty.
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

private:
    int32_t frameIndex() const;
    float valueAt(const CPoint& where, float entry) const;
};
