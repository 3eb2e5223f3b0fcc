/*
 * Runs a press as a loop that follows the mouse until the left button is let go, telling the
 * listener of changes on the way. Moving off the button puts the entry value back, moving on again
 * restores the pressed one.
 */
#include "TyxKickButton.h"

#include "CDrawContext.h"

TyxKickButton::TyxKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                             CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset)
{}

TyxKickButton::~TyxKickButton() = default;

bool TyxKickButton::holds(const CPoint& where) const
{
    return where.h >= size.left && where.h <= size.right && where.v >= size.top && where.v <= size.bottom;
}

void TyxKickButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)buttons;
    if (!mouseEnabled || !context) return;
    const int32_t state = context->getMouseButtons();
    stepFactor = (state & kControl) ? 100.0f : (state & kShift) ? 10.0f : 1.0f;
    if (!(state & kLButton)) return;
    const float entry = value;
    // The press shows the opposite of the entry value: 0 gives 1, anything else gives 0.
    const float pressed = entry == 0.0f ? 1.0f : 0.0f;
    if (context->getMouseButtons() != 0) {
        beginEdit();
        CPoint now = where;
        bool inputAlive = true;
        do {
            value = holds(now) ? pressed : entry;
            if (isDirty()) notifyListener();
            context->getMouseLocation(now);
            inputAlive = doIdleStuff();
            if (isWindowClosed()) return; // the editor was closed meanwhile
        } while ((context->getMouseButtons() & kLButton) && inputAlive);
        endEdit();
    } else { // released already
        // A click too short for the loop still reaches the listener as pressed, then as 0.
        value = pressed;
        notifyListener();
    }
    value = 0.0f;
    notifyListener();
}
