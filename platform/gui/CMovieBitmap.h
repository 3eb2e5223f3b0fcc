// A display of one of subPixmaps frames stacked vertically. The frame is
// the integer part of value x (frames - 1) + 0.5, the value taken as a
// fraction of the range; values above the maximum show the last frame and
// values at or below the minimum (and NaN) the first.
#pragma once

#include "CControl.h"

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                 int32_t heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    int32_t frameIndex() const;

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CMovieBitmap"; }

protected:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
    CPoint offset;
};
