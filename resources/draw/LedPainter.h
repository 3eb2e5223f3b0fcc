// Round and square indicator LEDs: a dark tinted lens when off, a bright lens
// with a soft glow when lit, in between for partial brightness.
#pragma once

#include "Canvas.h"

class LedPainter {
public:
    // brightness 0 (off) .. 1 (fully lit); bezel draws a dark ring round the
    // lens. The glow of a lit LED ends `glowReach` pixels from the centre, so
    // that it fades out inside a small bitmap instead of being cut at its edge.
    static void round(Canvas& canvas, float cx, float cy, float radius, const Colour& hue, float brightness,
                      float glowReach);
    static void square(Canvas& canvas, float left, float top, float right, float bottom, const Colour& hue,
                       float brightness);

private:
    static Colour lens(const Colour& hue, float brightness);
};
