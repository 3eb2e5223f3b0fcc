/*
 * Maps a click or drag along a row of positions to a value, and that value to one frame of a
 * bitmap stacked vertically. mouse writes the value and tells the listener; draw then asks
 * frameIndex for the frame and moves the bitmap's origin down by that many frame heights.
 * Positions and frames are counted separately: positions scale the value, frames only cap the
 * index.
 */
#include "CHorizontalSwitch.h"

#include "CBitmap.h"
#include "CDrawContext.h"

#include <cmath>
#include <cstring>

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                                     int32_t heightOfOneImage, int32_t iMaxPositions, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      iMaxPositions(iMaxPositions),
      offset(offset)
{
    defaultValue = 0.0f;
}

int32_t CHorizontalSwitch::frameIndex() const
{
    // With 5 positions a value of 0.5 gives 4 x 0.5 + 0.5 = 2.5, so frame 2.
    const auto k = static_cast<int32_t>(static_cast<float>(iMaxPositions - 1) * value + 0.5f);
    if (k < 0) return 0;
    // With fewer frames than positions the last frame serves for the remaining positions; with no
    // frames the index stays 0.
    return k < subPixmaps ? k : (subPixmaps > 0 ? subPixmaps - 1 : 0);
}

void CHorizontalSwitch::draw(CDrawContext* context)
{
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + frameIndex() * heightOfOneImage));
    setDirty(false);
}

void CHorizontalSwitch::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (listener && (buttons & (kShift | kControl | kAlt | kApple)) &&
        listener->controlModifierClicked(this, buttons) != 0)
        return;
    if (!(buttons & kLButton)) return;
    if (buttons == (kLButton | kControl)) {
        beginEdit();
        value = getDefaultValue();
        if (isDirty()) notifyListener();
        endEdit();
        return;
    }
    // Width of one position: the bitmap's width shared out, else the view's.
    const double width = background ? background->getWidth() : size.width();
    const double positionWidth = iMaxPositions > 0 ? width / iMaxPositions : width;
    CPoint now = where;
    beginEdit();
    do {
        // A 100 pixel width with 5 positions gives steps of 20: a cursor 45 pixels from the left
        // edge is in position 2, value 2 / 4 = 0.5. Beyond either edge the position leaves its
        // range, so the value has to be bounded before the listener hears of it.
        const double position = positionWidth > 0 ? std::floor((now.h - size.left) / positionWidth) : 0.0;
        value = iMaxPositions > 1 ? static_cast<float>(position / (iMaxPositions - 1)) : 0.0f;
        bounceValue();
        if (isDirty()) notifyListener();
        context->getMouseLocation(now);
        doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
    } while (context->getMouseButtons() == buttons);
    endEdit();
}

bool CHorizontalSwitch::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CHorizontalSwitch") == 0) || CControl::isTypeOf(className);
}
