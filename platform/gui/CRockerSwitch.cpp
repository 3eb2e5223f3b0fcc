/*
 * Follows a held left button inside one blocking loop and springs back to zero when it ends. Each
 * pass of the loop in mouse sets value from the cursor position, notifies the listener if the
 * control reports itself dirty, then polls the mouse and runs idle work. draw looks only at value
 * to choose the picture, so value is all the two share.
 */
#include "CRockerSwitch.h"

#include "CDrawContext.h"

#include <cstring>

CRockerSwitch::CRockerSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                             CBitmap* background, const CPoint& offset, int32_t style)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset), style(style)
{
    minValue = -1.0f;
    maxValue = 1.0f;
    defaultValue = 0.0f;
}

void CRockerSwitch::draw(CDrawContext* context)
{
    // The frames are stacked downwards in the bitmap: with 20-pixel images and no offset, value 1
    // picks frame 2, read from row 40.
    const int32_t frame = value == maxValue ? 2 : value == minValue ? 1 : 0;
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + frame * heightOfOneImage));
    setDirty(false);
}

void CRockerSwitch::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    const bool vertical = (style & kVertical) != 0;
    CPoint now = where;
    beginEdit();
    do {
        // Tested on every pass, so dragging off gives 0 and dragging back presses again. An odd
        // middle pixel goes to the maximum side: with top 10 and height 21 the split is at 20, so
        // v 19 gives -1 and v 20 gives +1.
        if (!size.pointInside(now))
            value = 0.0f;
        else if (vertical)
            value = now.v < size.top + size.height() / 2 ? minValue : maxValue;
        else
            value = now.h < size.left + size.width() / 2 ? minValue : maxValue;
        if (isDirty()) notifyListener();
        context->getMouseLocation(now);
        doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
    } while (context->getMouseButtons() & kLButton);
    value = 0.0f;
    notifyListener();
    endEdit();
}

bool CRockerSwitch::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CRockerSwitch") == 0) || CControl::isTypeOf(className);
}
