// A knob of the front panel: black knurled skirt, brushed-metal cap and a
// cream pointer. value 0..1 turns the pointer from -135 to +135 degrees
// (0 degrees straight up, clockwise positive).
#pragma once

#include "Canvas.h"

class KnobPainter {
public:
    static constexpr float kSweepDegrees = 270.0f;

    static void draw(Canvas& canvas, float cx, float cy, float radius, float value);
    // The printed scale round a knob: 11 ticks, the ends and the middle longer.
    static void scale(Canvas& canvas, float cx, float cy, float radius);

    // Pointer angle in radians for a value, measured clockwise from straight up.
    static float angleFor(float value);
};
