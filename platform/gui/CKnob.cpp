/*
 * Shows a value as an angle on a dial and lets dragging, the wheel and the arrow keys change it.
 * draw turns the value into an angle and valueFromPoint does the reverse for circular drags, so
 * the two have to agree on startAngle, rangeAngle and the flipped vertical axis. mouse runs its
 * own loop and notifies as the value moves, while onWheel and onKeyDown each work out a single
 * step and leave the rest to stepValue.
 */
#include "CKnob.h"

#include "KnobMode.h"
#include "CBitmap.h"
#include "CDrawContext.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kLinearTravel = 200.0f; // pixels of vertical drag for the whole range
} // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background, CBitmap* handle,
             const CPoint& offset)
    : CControl(size, listener, tag, background),
      handle(handle),
      offset(offset),
      startAngle(static_cast<float>(1.25 * std::numbers::pi)),
      rangeAngle(static_cast<float>(-1.5 * std::numbers::pi))
{
    // The knob holds its own reference to the handle bitmap until the destructor gives it back.
    if (handle) handle->remember();
}

CKnob::~CKnob()
{
    if (handle) handle->forget();
}

void CKnob::draw(CDrawContext* context)
{
    drawBackgroundFrom(context, offset);
    const float range = maxValue - minValue;
    // An empty range would divide by zero; the pointer then rests at the start angle.
    const float fraction = range != 0.0f ? (value - minValue) / range : 0.0f;
    // With the default angles a value halfway through the range gives 225 - 135 = 90 degrees,
    // straight up.
    const double angle = startAngle + fraction * rangeAngle;
    const double cx = size.left + size.width() * 0.5, cy = size.top + size.height() * 0.5;
    const double radius = std::min(size.width(), size.height()) * 0.4;
    // Screen coordinates grow downwards while the angle counts upwards, hence the minus before the
    // sine.
    const CPoint tip(static_cast<int32_t>(std::lround(cx + radius * std::cos(angle))),
                     static_cast<int32_t>(std::lround(cy - radius * std::sin(angle))));
    if (handle) {
        const int32_t w = handle->getWidth(), h = handle->getHeight();
        // Right and bottom are the left and top plus the full size, so an odd size loses no pixel:
        // a width of 15 runs from -7 to +8 around the tip.
        CRect where(tip.h - w / 2, tip.v - h / 2, tip.h - w / 2 + w, tip.v - h / 2 + h);
        handle->drawTransparent(context, where);
    } else if (context) {
        context->setFrameColor(handleColor);
        context->moveTo(CPoint(static_cast<int32_t>(cx), static_cast<int32_t>(cy)));
        context->lineTo(tip);
    }
    setDirty(false);
}

float CKnob::valueFromPoint(const CPoint& point) const
{
    // Angle of the point around the centre, counter-clockwise from the right.
    const double dx = point.h - size.width() * 0.5;
    const double dy = size.height() * 0.5 - point.v;
    const double angle = std::atan2(dy, dx);
    const double range = std::fabs(static_cast<double>(rangeAngle));
    double travel = rangeAngle < 0 ? startAngle - angle : angle - startAngle;
    // Brings the travel into one full turn. With the default angles a point just below the left
    // side has angle -170, so 225 + 170 = 395 degrees becomes 35. fmod keeps the sign of its
    // argument, so a negative result still needs a turn added.
    travel = std::fmod(travel, kTwoPi);
    if (travel < 0) travel += kTwoPi;
    // With 270 degrees of range the gap's middle lies at 270 + 45 = 315: a travel of 300 goes to
    // the far end, 330 back to the start.
    if (travel > range) // in the gap: the nearer end
        travel = travel > range + (kTwoPi - range) * 0.5 ? 0.0 : range;
    const double fraction = range > 0 ? travel / range : 0.0;
    return static_cast<float>(minValue + fraction * (maxValue - minValue));
}

void CKnob::mouse(CDrawContext* context, CPoint& where, int32_t buttons)
{
    if (!mouseEnabled || !context) return;
    if (buttons == kReadButtons) buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (buttons == (kLButton | kControl)) {
        value = getDefaultValue();
        if (isDirty()) notifyListener();
        return;
    }
    const bool alt = (buttons & kAlt) != 0;
    // Comparing with != inverts the mode while Alt is held. This is settled once per click, so
    // changing Alt during the drag has no effect, whereas Shift is read anew each round.
    const bool linear = (tyx::gui::KnobMode::get() == kLinearMode) != alt;
    const CPoint corner(size.left, size.top);
    CPoint previous = where;
    CPoint now = where;
    int32_t state = buttons;
    beginEdit();
    // Each round: the position and state read after one pause belong together.
    for (;;) {
        if (linear) {
            // Moving up makes the difference positive: 50 pixels on a range of 0 to 1 add 0.25, or
            // 0.025 with Shift. In the first round both points are equal, so a linear knob does
            // not jump on the press.
            float step = (previous.v - now.v) * (maxValue - minValue) / kLinearTravel;
            if (state & kShift) step *= 0.1f;
            value += step;
        } else {
            value = valueFromPoint(CPoint(now.h - corner.h, now.v - corner.v));
        }
        bounceValue();
        if (isDirty()) notifyListener();
        previous = now;
        doIdleStuff();
        if (isWindowClosed()) return; // the editor was closed meanwhile
        state = context->getMouseButtons();
        context->getMouseLocation(now);
        // Tested before the new position is used, so the point read together with the release does
        // not change the value.
        if (!(state & kLButton)) break;
    }
    endEdit();
}

// Without a listener the value still moves, but no edit is opened.
void CKnob::stepValue(float step)
{
    value += step;
    bounceValue();
    if (isDirty() && listener) {
        beginEdit();
        listener->valueChanged(this);
        endEdit();
    }
}

bool CKnob::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    (void)where;
    if (!mouseEnabled) return false;
    float step = distance * wheelInc;
    // Without a context Shift cannot be read, and the full step applies.
    if (context && (context->getMouseButtons() & kShift)) step *= 0.1f;
    stepValue(step);
    return true;
}

int32_t CKnob::onKeyDown(CKeyCode& key)
{
    float step = 0.0f;
    switch (key.virt) {
    case kVKeyUp:
    case kVKeyRight: step = wheelInc; break;
    case kVKeyDown:
    case kVKeyLeft: step = -wheelInc; break;
    default: return kKeyNotHandled;
    }
    if (key.modifier & kModifierShift) step *= 0.1f;
    stepValue(step);
    return kKeyHandled;
}

bool CKnob::isTypeOf(const char* className) const
{
    return (className && std::strcmp(className, "CKnob") == 0) || CControl::isTypeOf(className);
}
