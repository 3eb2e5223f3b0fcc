/*
 * Runs a press as one blocking call: the value is set and reported, then idle calls keep the
 * editor going until the button state changes.
 */
#include "CPSKickButton.h"

#include "CDrawContext.h"
#include "PresetButtonValues.h"

CPSKickButton::CPSKickButton(const CRect& size, CControlListener* listener, int32_t tag, int32_t heightOfOneImage,
                             CBitmap* background, const CPoint& offset)
    : CKickButton(size, listener, tag, heightOfOneImage, background, offset)
{}

CPSKickButton::~CPSKickButton() = default;

void CPSKickButton::draw(CDrawContext* context)
{
    bounceValue();
    // Rounds to the nearest third: 1/3 gives 1.5, so frame 1, and 2/3 gives 2.5, so frame 2.
    const int32_t k = static_cast<int32_t>(3.0f * value + 0.5f);
    drawBackgroundFrom(context, CPoint(offset.h, offset.v + k * heightOfOneImage));
    setDirty(false);
}

void CPSKickButton::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)where, (void)buttons;
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    setValue(pressedValue);
    beginEdit();
    notifyListener();
    while (context->getMouseButtons() == kLButton) {
        const bool inputAlive = doIdleStuff();
        // Leaves without endEdit or the reset to 0, because neither the control nor its listener
        // may be touched now.
        if (isWindowClosed()) return; // the editor was closed meanwhile
        if (!inputAlive) break;
    }
    endEdit();
    value = 0.0f;
}
