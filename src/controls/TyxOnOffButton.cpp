/*
 * Draws one half of the bitmap according to the value, and flips the value on a left click. The
 * idle calls inside a click can end with the window closed, so each is followed by a check before
 * the button goes on.
 */
#include "TyxOnOffButton.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "Quantiser.h"

TyxOnOffButton::TyxOnOffButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : COnOffButton(size, listener, tag, background)
{}

TyxOnOffButton::~TyxOnOffButton() = default;

void TyxOnOffButton::draw(CDrawContext* context)
{
    if (background) {
        const bool on = tyx::isSwitchOn(value);
        drawBackgroundFrom(context, CPoint(0, on ? background->getHeight() / 2 : 0));
    }
    setDirty(false);
}

void TyxOnOffButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where, (void)buttons;
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    beginEdit();
    notifyListener(); // the value as it was
    doIdleStuff();
    if (isWindowClosed()) return; // the editor was closed meanwhile
    // Read after the idle call, so a value changed during that call is the one flipped.
    const bool wasOff = !tyx::isSwitchOn(value);
    value = tyx::stepValue(wasOff ? 1 : 0, tyx::kSwitchSteps);
    notifyListener();
    doIdleStuff();
    if (isWindowClosed()) return;
    endEdit();
}
