#include "CAnimKnob2.h"

#include "AcceleratedDrag.h"
#include "CDrawContext.h"
#include "KnobMode.h"

CAnimKnob2::CAnimKnob2(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                       int32_t heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background, offset)
{}

CAnimKnob2::~CAnimKnob2() = default;

void CAnimKnob2::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)buttons;
    if (!mouseEnabled || !context) return;
    const int32_t state = context->getMouseButtons();
    if (!(state & kLButton)) return;
    if (state == (kLButton | kControl)) { // exactly: no other bit
        value = getDefaultValue();
        if (isDirty()) notifyListener();
        return;
    }
    if (linearDrag(state))
        AcceleratedDrag(*this, *context, where).run();
    else
        circularDrag(*context, where);
}

// Alt selects the mode that the process-wide knob mode does not.
bool CAnimKnob2::linearDrag(int32_t state)
{
    const bool alt = (state & kAlt) != 0;
    return (tyx::gui::KnobMode::get() == kLinearMode) != alt;
}

float CAnimKnob2::valueAt(const CPoint& where) const
{
    return valueFromPoint(CPoint(where.h - size.left, where.v - size.top));
}

void CAnimKnob2::circularDrag(CDrawContext& context, const CPoint& click)
{
    float old = valueAt(click);
    const float half = (maxValue - minValue) * 0.5f;
    beginEdit();
    notifyListener();
    CPoint now;
    context.getMouseLocation(now);
    bool inputEnded = !doIdleStuff();
    if (isWindowClosed()) return; // the editor was closed meanwhile
    bool leftHeld = true;
    while (leftHeld) {
        const int32_t state = context.getMouseButtons();
        const float angleValue = valueAt(now);
        if (old - angleValue > half)
            value = maxValue; // crossed the gap from the top end
        else if (angleValue - old > half)
            value = minValue; // crossed the gap from the bottom end
        else
            value = old = angleValue;
        if (isDirty()) notifyListener();
        context.getMouseLocation(now);
        // As in the accelerated drag: one more poll after the input ended.
        const bool lastRound = inputEnded;
        inputEnded = !doIdleStuff();
        if (isWindowClosed()) return;
        leftHeld = (state & kLButton) && !lastRound;
    }
    endEdit();
}
