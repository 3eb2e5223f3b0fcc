// A knob drawn from a film strip: subPixmaps frames of heightOfOneImage
// pixels stacked vertically, frame 0 at the top. Frame k of n shows values
// from k/(n - 1) up to, not including, (k + 1)/(n - 1) of the range; the
// last frame only the maximum.
#pragma once

#include "CKnob.h"

class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps, int32_t heightOfOneImage,
              CBitmap* background, const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;

    // The frame drawn for the current value.
    int32_t frameIndex() const;
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    int32_t getHeightOfOneImage() const { return heightOfOneImage; }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CAnimKnob"; }

protected:
    int32_t subPixmaps;
    int32_t heightOfOneImage;
};
