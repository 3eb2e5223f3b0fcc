// The accelerated drag of the knobs and invisible sliders: one blocking
// mouse loop from a click until the left button is released.
//
// Each poll's movement is weighted (a vertical pixel counts twice, up and
// right are positive) and raised to the power 1.4 with its sign, so slow
// movement gives fine steps and fast movement covers the range quickly.
// The results are summed in a signed 32-bit accumulator, truncated toward
// zero at every poll: one pixel per poll upwards (s = 2, a = 2.639) adds 2
// while the accumulator is positive, one pixel downwards takes 3 away.
// Half the accumulator's travel from the click's h, plus the click's
// vertical offset from the first cursor read, is the drag distance; the
// value moves range / 1000 per unit (range / 4000 with Shift at the click,
// range / 5000 after Shift is pressed during the drag), so the whole range
// needs 2000 units of accumulator (8000 with Shift).
//
// Whenever the button/modifier state changes the coefficient is chosen
// again and the entry value moved so that the value does not jump. The
// value is held at the minimum or maximum while the accumulator keeps
// counting past either end.
//
// Notifications: beginEdit, then valueChanged once with the value as it
// was, then valueChanged at each poll where the control is dirty, endEdit.
#pragma once

#include "CControl.h"
#include "CPoint.h"

#include <cstdint>

class CDrawContext;

class AcceleratedDrag {
public:
    AcceleratedDrag(CControl& control, CDrawContext& context, const CPoint& click);

    // Polls the mouse until the left button is up; returns then.
    void run();

    // The weighted step of one poll, s = 2 (previous.v - current.v) +
    // (current.h - previous.h), raised to 1.4 with its sign, in single
    // precision.
    static float acceleration(const CPoint& previous, const CPoint& current);
    // accumulator + a in single precision, truncated toward zero; saturated
    // at the ends of the 32-bit range rather than wrapping.
    static int32_t accumulate(int32_t accumulator, float a);

private:
    void start();
    // One poll up to the cursor read; returns the state read at its start.
    int32_t poll();
    float distance() const;
    void rescale(int32_t state, float diff);
    void notify();
    bool idle();

    CControl& control;
    CDrawContext& context;
    const CPoint click;   // P0
    CPoint firstRead;     // P1, the cursor read just after the click
    CPoint previous;      // Pp
    CPoint current;       // Pc
    float entryValue = 0; // E, moved when the coefficient changes
    float range = 0;
    float coefficient = 0;   // value per unit of drag distance
    int32_t lastState = 0;   // L
    int32_t accumulator = 0; // A
};
