/*
 * Switches one control between a small click area and a large modal picture. mouse opens it by
 * swapping the rectangles and setting value to 1; the next left click, or a direct call, goes
 * through unSplash, which swaps them back. splashed records that a click did the opening, so a
 * value set by other means is reset without touching rectangles or the modal view.
 */
#include "CSplashScreen.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <cstring>

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                             const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background), toDisplay(toDisplay), keepSize(size), offset(offset)
{}

CSplashScreen::~CSplashScreen() = default;

void CSplashScreen::draw(CDrawContext* context)
{
    if (value != 0.0f && background) {
        if (!transparency)
            background->draw(context, toDisplay, offset);
        else if (bitmapAlpha != 0)
            background->drawAlphaBlend(context, toDisplay, offset, bitmapAlpha);
        else
            background->drawTransparent(context, toDisplay, offset);
    }
    setDirty(false);
}

void CSplashScreen::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    if (!mouseEnabled) return;
    // Without a context the buttons count as up, so a null context with kReadButtons does nothing.
    if (buttons == kReadButtons) buttons = context ? context->getMouseButtons() : 0;
    if (!(buttons & kLButton)) return;
    if (value != 0.0f) {
        unSplash(context);
        return;
    }
    if (!frame) return;
    // Taken before the frame is asked, and given back at once if it refuses, so the count stays
    // balanced on both paths.
    remember(); // the frame's modal reference
    if (!frame->setModalView(this)) {
        forget();
        return;
    }
    splashed = true;
    // Saved again here because the view may have been resized since construction; unSplash
    // restores exactly this rectangle.
    keepSize = size;
    size = toDisplay;
    mouseableArea = toDisplay;
    value = 1.0f;
    setDirty(true);
    notifyListener();
}

void CSplashScreen::unSplash(CDrawContext* context)
{
    (void)context;
    if (value == 0.0f) return;
    // Cleared before the listener is called, so a nested unSplash from there returns at the first
    // test.
    value = 0.0f;
    setDirty(true);
    // Worked out before splashed is cleared below, since the answer depends on it.
    const bool ownModal = splashed && frame && frame->getModalView() == this;
    if (splashed) {
        splashed = false;
        size = keepSize;
        mouseableArea = keepSize;
        // The picture may have covered more than the click area, so the whole frame is marked
        // rather than this view alone.
        if (frame) frame->setDirty(true);
    }
    notifyListener();
    if (ownModal) {
        frame->setModalView(nullptr);
        // Comes last because forget can delete the object; no member may be used after it.
        forget(); // the modal reference; the frame keeps its own
    }
}

bool CSplashScreen::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CSplashScreen") == 0) || CControl::isTypeOf(className);
}
