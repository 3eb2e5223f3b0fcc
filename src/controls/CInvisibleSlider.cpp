/*
 * Turns drags and wheel turns on a blank area into value changes: the drag runs its own loop to
 * the end, the wheel makes one bounded step.
 */
#include "CInvisibleSlider.h"

#include "AcceleratedDrag.h"
#include "CDrawContext.h"

namespace {
constexpr float kShiftWheelScale = 0.1f;
} // namespace

CInvisibleSlider::CInvisibleSlider(const CRect& size, CControlListener* listener, int32_t tag)
    : CControl(size, listener, tag, nullptr)
{}

CInvisibleSlider::~CInvisibleSlider() = default;

void CInvisibleSlider::draw(CDrawContext* context)
{
    (void)context;
    setDirty(false);
}

void CInvisibleSlider::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    (void)buttons;
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    AcceleratedDrag(*this, *context, where).run();
}

bool CInvisibleSlider::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    (void)where;
    if (!mouseEnabled) return false;
    // Without a context no Shift can be read, so the full step applies. With wheelInc 0.1, a
    // distance of 1 adds 0.1, or 0.01 with Shift.
    const int32_t state = context ? context->getMouseButtons() : 0;
    if (state & kShift)
        value += distance * wheelInc * kShiftWheelScale;
    else
        value += distance * wheelInc;
    // Bounded before the listener is told, so it is never handed a value outside the range.
    bounceValue();
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
    return true;
}
