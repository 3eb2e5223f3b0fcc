// The icons of the preset strip. Each button has three looks: normal, under
// the mouse (brighter, with a lit rim) and pressed or on (sunk, lit in accent).
#pragma once

#include "Canvas.h"

enum class ButtonLook {
    normal,
    hover,
    pressed
};
enum class DiskMark {
    key,
    outward,
    inward
};

class StripIconPainter {
public:
    static void diskette(Canvas& canvas, float width, float height, const Colour& hue, DiskMark mark, ButtonLook look);
    static void cross(Canvas& canvas, float width, float height, ButtonLook look);
    static void dot(Canvas& canvas, float width, float height, ButtonLook look);
    // frame 0 both plain, 1 left lit, 2 right lit, 3 left pressed, 4 right pressed.
    static void stepper(Canvas& canvas, float width, float height, int frame);

private:
    static void pad(Canvas& canvas, float left, float top, float right, float bottom, ButtonLook look);
    static float lightness(ButtonLook look);
};
