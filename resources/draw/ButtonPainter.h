// Push buttons: the latching buttons with an LED above the cap (lit when on),
// the square Dlyx2 and Power buttons with an LED in the cap, the step buttons
// with a printed arrow, and the two-position slide switch.
#pragma once

#include "Canvas.h"

class ButtonPainter {
public:
    // Latching button, frame width w and height 26: LED at the top, cap below.
    static void latching(Canvas& canvas, float width, float height, bool on, const Colour& led);
    // Square latching button with an LED window in its cap (20 pixels tall).
    static void square(Canvas& canvas, float width, float height, bool on, const Colour& led);
    // Momentary step button with an arrow pointing left or right.
    static void step(Canvas& canvas, float width, float height, bool pressed, bool pointsLeft);
    // Slide switch: lever at the left (false) or right (true).
    static void slide(Canvas& canvas, float width, float height, bool right);

private:
    static void cap(Canvas& canvas, float left, float top, float right, float bottom, bool pressed);
};
