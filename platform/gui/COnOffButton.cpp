/*
 * Flips between two values as soon as the left button goes down, without waiting for the release.
 * draw and mouse make the same exact comparison with maxValue, so a button shown as off is one the
 * next click turns on.
 */
#include "COnOffButton.h"

#include "CBitmap.h"
#include "CDrawContext.h"

#include <cstring>

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                           int32_t style)
    : CControl(size, listener, tag, background), style(style)
{}

void COnOffButton::draw(CDrawContext* context)
{
    const bool on = value == maxValue;
    drawBackgroundFrom(context, CPoint(0, on && background ? background->getHeight() / 2 : 0));
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where;
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    beginEdit();
    // A value between the two ends counts as off: 0.7 in a range of 0 to 1 goes to 1.
    value = value == maxValue ? minValue : maxValue;
    if (isDirty()) notifyListener();
    endEdit();
}

bool COnOffButton::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "COnOffButton") == 0) || CControl::isTypeOf(className);
}
