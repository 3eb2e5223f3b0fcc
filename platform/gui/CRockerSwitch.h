// A two-sided rocker: value -1 (left or top side pressed), +1 (right or
// bottom side) and 0 at rest; minimum -1, maximum 1. Frames: 0 at rest,
// 1 for -1, 2 for +1. mouse: between beginEdit and endEdit the side under
// the cursor gives -1 or +1, off the rocker 0; on release 0 and the listener
// is told.
#pragma once

#include "CControl.h"
#include "CStyle.h"

class CRockerSwitch : public CControl {
public:
    CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                  CBitmap* background, const CPoint& offset = CPoint(), int32_t style = kHorizontal);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CRockerSwitch"; }

protected:
    int32_t heightOfOneImage;
    CPoint offset;
    int32_t style;
};
