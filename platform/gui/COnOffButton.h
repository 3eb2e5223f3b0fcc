// A two-state button; its bitmap holds off (top half) and on (bottom
// half). On when the value is the maximum. A left click toggles between
// minimum and maximum and tells the listener between beginEdit and endEdit.
#pragma once

#include "CControl.h"

class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, int32_t style = 0);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "COnOffButton"; }

protected:
    int32_t style;
};
