// A click area that shows a picture over the display rectangle while its
// value is not 0. A left click shows it: the control takes the display
// rectangle as its size and becomes the frame's modal view (it holds a
// reference of its own while it is); a click on the picture takes it away
// again (unSplash). The picture is drawn opaque, or, with the view's
// transparency flag set, blended with the bitmap alpha (255 at start) or,
// at alpha 0, with colour-key transparency.
#pragma once

#include "CControl.h"

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                  const CRect& toDisplay, const CPoint& offset = CPoint());
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
    // If the value is not 0: the value becomes 0, the picture goes away and
    // the listener is told.
    virtual void unSplash(CDrawContext* context = nullptr);

    const CRect& getDisplayRect() const { return toDisplay; }
    const CPoint& getOffset() const { return offset; }
    void setBitmapTransparency(uint8_t alpha) { bitmapAlpha = alpha; }
    uint8_t getBitmapTransparency() const { return bitmapAlpha; }

    bool isTypeOf(const char* className) const override;
    const char* getClassName() const override { return "CSplashScreen"; }

protected:
    CRect toDisplay;
    CRect keepSize; // the click area while the picture is shown
    CPoint offset;
    uint8_t bitmapAlpha = 255;
    bool splashed = false;
};
