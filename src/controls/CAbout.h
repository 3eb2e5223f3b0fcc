// The about screen's click area over the panel's logo. It draws nothing
// (the logo beneath shows through). A left click, with or without
// modifiers, lays the about picture (a CSplashScreenMyView) over the
// display rectangle as the frame's modal view and tells the listener 1; a
// left click on the picture takes it away again and tells the listener 0.
#pragma once

#include "CSplashScreen.h"

class CAbout : public CSplashScreen {
public:
    CAbout(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, const CRect& toDisplay,
           const CPoint& offset = CPoint());
    ~CAbout() override;

    // Nothing, and the dirty state is left as it is.
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;
};
