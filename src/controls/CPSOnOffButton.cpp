/*
 * Flips the value on each left click, taking the drawn frame, not the exact value, as the current
 * state.
 */
#include "CPSOnOffButton.h"

#include "CBitmap.h"
#include "CDrawContext.h"

CPSOnOffButton::CPSOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background)
{}

CPSOnOffButton::~CPSOnOffButton() = default;

// 0 gives frame 0, 1/3 gives 1.5 and so frame 1, kOnValue gives 2.5 and so frame 2.
int32_t CPSOnOffButton::frameIndex() const { return static_cast<int32_t>(3.0f * value + 0.5f); }

void CPSOnOffButton::draw(CDrawContext* context)
{
    const int32_t third = background ? background->getHeight() / 3 : 0;
    drawBackgroundFrom(context, CPoint(0, frameIndex() * third));
    setDirty(false);
}

void CPSOnOffButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where, (void)buttons;
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    value = frameIndex() == 2 ? 0.0f : kOnValue;
    // Idle work runs between the change and the report and can close the editor, hence the check
    // before the listener is called.
    doIdleStuff();
    if (isWindowClosed()) return; // the editor was closed meanwhile
    notifyListener();
}
