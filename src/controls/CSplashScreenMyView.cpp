/*
 * Draws the about picture with settings taken from its CAbout and, on a left click, closes itself.
 * Closing runs in a fixed order: the CAbout is told, the frame drops its modal view, and the last
 * reference is given up.
 */
#include "CSplashScreenMyView.h"

#include "CAbout.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

CSplashScreenMyView::CSplashScreenMyView(const CRect& size, CAbout* splash) : CView(size), splash(splash)
{
    setTransparency(splash->getTransparency());
    setBackground(splash->getBackground());
}

CSplashScreenMyView::~CSplashScreenMyView() = default;

void CSplashScreenMyView::draw(CDrawContext* context)
{
    if (background) {
        const CPoint& offset = splash->getOffset();
        const uint8_t alpha = splash->getBitmapTransparency();
        if (!transparency)
            background->draw(context, size, offset);
        else if (alpha != 0)
            background->drawAlphaBlend(context, size, offset, alpha);
        else
            background->drawTransparent(context, size, offset);
    }
    setDirty(false);
}

void CSplashScreenMyView::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    // A state passed in is used as it is; with neither a state nor a context the click counts as
    // no button and is ignored.
    if (buttons == kReadButtons) buttons = context ? context->getMouseButtons() : 0;
    if (!(buttons & kLButton)) return;
    splash->unSplash(context);
    // A local copy, so the steps below do not rely on the view's own member while it is being
    // detached.
    CFrame* owner = frame;
    if (!owner || owner->getModalView() != this) return; // not shown: nobody handed us a reference
    owner->setDirty(true);
    owner->setModalView(nullptr);
    forget(); // the reference the frame handed back: destroys the view
}
