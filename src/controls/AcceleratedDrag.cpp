#include "AcceleratedDrag.h"

#include "CDrawContext.h"
#include "CFrame.h"

#include <cmath>

namespace {
constexpr float kExponent = 1.4f;
constexpr float kUnitsForRange = 1000.0f;             // drag units for the whole range
constexpr float kUnitsForRangeShiftAtClick = 4000.0f; // Shift held at the click
constexpr float kUnitsForRangeShiftLater = 5000.0f;   // Shift pressed during the drag
} // namespace

AcceleratedDrag::AcceleratedDrag(CControl& control, CDrawContext& context, const CPoint& click)
    : control(control), context(context), click(click)
{}

float AcceleratedDrag::acceleration(const CPoint& previous, const CPoint& current)
{
    const double weighted =
        2.0 * (static_cast<double>(previous.v) - current.v) + (static_cast<double>(current.h) - previous.h);
    const float s = static_cast<float>(weighted);
    const float magnitude = std::pow(std::fabs(s), kExponent);
    return s < 0.0f ? -magnitude : (s > 0.0f ? magnitude : 0.0f);
}

int32_t AcceleratedDrag::accumulate(int32_t accumulator, float a)
{
    const float sum = static_cast<float>(accumulator) + a;
    constexpr float kLimit = 2147483648.0f; // 2^31, exact in single precision
    if (!(sum > -kLimit)) return INT32_MIN;
    if (sum >= kLimit) return INT32_MAX;
    return static_cast<int32_t>(sum); // truncation toward zero
}

void AcceleratedDrag::run()
{
    start();
    bool inputEnded = !idle();
    if (control.isWindowClosed()) return; // the editor was closed meanwhile: touch nothing more
    bool leftHeld = true;
    while (leftHeld) {
        const int32_t state = poll();
        // Once the window said no more input will come, one more poll (which
        // sees the buttons up) ends the loop, so it never spins on a state
        // that cannot change.
        const bool lastRound = inputEnded;
        inputEnded = !idle();
        if (control.isWindowClosed()) return;
        leftHeld = (state & kLButton) && !lastRound;
    }
    control.endEdit();
}

void AcceleratedDrag::start()
{
    const int32_t state = context.getMouseButtons();
    entryValue = control.getValue();
    range = control.getMax() - control.getMin();
    coefficient = range / ((state & kShift) ? kUnitsForRangeShiftAtClick : kUnitsForRange);
    lastState = state;
    control.beginEdit();
    notify(); // once, with the value still unchanged
    context.getMouseLocation(firstRead);
    accumulator = firstRead.h;
    previous = firstRead;
    current = firstRead;
}

int32_t AcceleratedDrag::poll()
{
    const int32_t state = context.getMouseButtons();
    accumulator = accumulate(accumulator, acceleration(previous, current));
    previous = current;
    const float diff = distance();
    if (state != lastState) rescale(state, diff);
    control.setValue(entryValue + diff * coefficient);
    control.bounceValue(); // held at the ends while the accumulator runs on
    if (control.isDirty()) notify();
    context.getMouseLocation(current);
    return state;
}

float AcceleratedDrag::distance() const
{
    const double vertical = static_cast<double>(click.v) - firstRead.v;
    return static_cast<float>(vertical + 0.5 * (static_cast<double>(accumulator) - click.h));
}

// A new coefficient for the new state; the entry value takes up the
// difference, so that E + diff * c stays where it was.
void AcceleratedDrag::rescale(int32_t state, float diff)
{
    const float next = range / ((state & kShift) ? kUnitsForRangeShiftLater : kUnitsForRange);
    entryValue = entryValue + (coefficient - next) * diff;
    coefficient = next;
    lastState = state;
}

void AcceleratedDrag::notify()
{
    if (control.isWindowClosed()) return;
    if (CControlListener* listener = control.getListener()) listener->valueChanged(&control);
}

bool AcceleratedDrag::idle()
{
    CFrame* frame = control.getFrame();
    return frame ? frame->doIdleStuff() : false;
}
