// A switch with iMaxPositions positions side by side, drawn from a film
// strip. The value of position p is p / (positions - 1); frame shown =
// (positions - 1) x value + 0.5, truncated. The default value is 0.
//
// mouse: with Shift, Control or Alt the listener's controlModifierClicked
// is asked first (non-zero ends the click). Left button + Control alone sets
// the default value. Otherwise, while the state stays as at the click, the
// position under the cursor (h relative to the left edge, in steps of
// bitmap width / positions) becomes the value. Both between beginEdit and
// endEdit.
#pragma once

#include "CControl.h"

class CHorizontalSwitch : public CControl {
public:
    CHorizontalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                      int32_t heightOfOneImage, int32_t iMaxPositions, CBitmap* background,
                      const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

    int32_t frameIndex() const;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CHorizontalSwitch"; }

protected:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
    int32_t iMaxPositions;
    CPoint offset;
};
