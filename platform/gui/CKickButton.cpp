/*
 * Gives the listener a pulse rather than a lasting state. mouse keeps control in its own loop
 * until the left button is up, setting the value from the cursor position and running doIdleStuff
 * between polls; draw chooses the frame from the value alone.
 */
#include "CKickButton.h"

#include "CDrawContext.h"

#include <cstring>

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset)
{}

void CKickButton::draw(CDrawContext* context)
{
    const int32_t frame = value == 0.0f ? 0 : 1;
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + frame * heightOfOneImage));
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    CPoint now = where;
    beginEdit();
    do {
        const bool inside = now.h >= size.left && now.h <= size.right && now.v >= size.top && now.v <= size.bottom;
        value = inside ? maxValue : minValue;
        if (isDirty()) notifyListener();
        context->getMouseLocation(now);
        doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
    } while (context->getMouseButtons() & kLButton);
    value = minValue;
    // Told without the isDirty test used in the loop, so the listener gets the release even when
    // the cursor had already left the button and the value was at its minimum.
    notifyListener();
    endEdit();
}

bool CKickButton::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CKickButton") == 0) || CControl::isTypeOf(className);
}
