/*
 * Shows the about picture: a click flips the value between 0 and 1, and the change to 1 hands the
 * frame a new modal view.
 */
#include "CAbout.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CSplashScreenMyView.h"

CAbout::CAbout(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, const CRect& toDisplay,
               const CPoint& offset)
    : CSplashScreen(size, listener, tag, background, toDisplay, offset)
{}

CAbout::~CAbout() = default;

void CAbout::draw(CDrawContext* context) { (void)context; }

void CAbout::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    if (!mouseEnabled) return;
    if (buttons == kReadButtons) buttons = context ? context->getMouseButtons() : 0;
    // The listener gets first say on a click with a modifier: a nonzero answer ends it here,
    // before the value or the frame is touched.
    if (listener && (buttons & (kShift | kControl | kAlt | kApple)) &&
        listener->controlModifierClicked(this, buttons) != 0)
        return;
    if (!(buttons & kLButton)) return;
    value = value == 0.0f ? 1.0f : 0.0f;
    if (value == 0.0f) return;
    auto* picture = new CSplashScreenMyView(toDisplay, this);
    if (frame && frame->setModalView(picture)) {
        if (listener) listener->valueChanged(this);
    } else {
        picture->forget(); // nobody took it
    }
    setDirty(true);
}
