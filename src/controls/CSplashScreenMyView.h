// The about picture laid over the editor window while the about screen is
// open; the frame's modal view, so it takes every click and wheel turn.
// It shows the CAbout's bitmap from the CAbout's offset: opaque, or with
// the CAbout's transparency flag blended by its bitmap alpha (colour-key
// transparent at alpha 0). A left click closes it: the CAbout goes back to
// 0 and tells its listener, the view leaves the frame and is destroyed.
// Right clicks and the wheel are ignored.
#pragma once

#include "CView.h"

class CAbout;

class CSplashScreenMyView : public CView {
public:
    // Takes a reference of its own to the CAbout's bitmap.
    CSplashScreenMyView(const CRect& size, CAbout* splash);
    ~CSplashScreenMyView() override;

    void draw(CDrawContext* context) override;
    // Destroys the view on a left click; nothing of it may be used after.
    void mouse(CDrawContext* context, CPoint& where, int32_t buttons = kReadButtons) override;

private:
    CAbout* splash; // not owned: the CAbout outlives the view (both belong to the frame)
};
