/*
 * Draws four kinds of button as layered fills, back to front. The three push buttons share cap(),
 * which paints a dark surround, the body and the dished face, so their look changes in one place;
 * the slide switch builds its own slot and lever. Nothing is stored between calls: position and
 * lighting come from the arguments alone. Later fills cover earlier ones, so the order of the
 * calls is part of the drawing.
 */
#include "ButtonPainter.h"

#include "LedPainter.h"
#include "Palette.h"

void ButtonPainter::cap(Canvas& canvas, float left, float top, float right, float bottom, bool pressed)
{
    // A pressed cap sits one pixel lower, casts a shorter shadow and is darker.
    const float drop = pressed ? 1.0f : 0.0f;
    // The surround ignores the pressed state, so it stays put while the cap moves inside it.
    canvas.fill(Shape::roundRect(left - 1.0f, top - 1.0f, right + 1.0f, bottom + 1.0f, 2.5f), Colour::rgb(6, 6, 7));
    if (!pressed)
        canvas.fillSoft(Shape::roundRect(left + 0.5f, top + 1.5f, right + 1.0f, bottom + 1.8f, 2.0f), palette::kShadow,
                        2.5f);
    const float t = top + drop;
    // The lower edge moves half as far as the upper one. A cap from 11 to 23 is drawn from 12 to
    // 23.5 when pressed, still within the surround, which ends at 24.
    const float b = bottom + drop * 0.5f;
    const Colour light = pressed ? Colour::rgb(62, 63, 67) : Colour::rgb(98, 100, 105);
    const Colour dark = pressed ? Colour::rgb(28, 29, 31) : Colour::rgb(40, 41, 44);
    canvas.fill(Shape::roundRect(left, t, right, b, 2.0f), Paint::linear(left, t, light, left, b, dark));
    // Face: slightly dished, with a highlight on its upper edge.
    canvas.fill(Shape::roundRect(left + 1.2f, t + 1.2f, right - 1.2f, b - 1.5f, 1.4f),
                Paint::linear(left, t, light.scaled(0.86f), left, b, dark.scaled(1.15f)));
    canvas.fill(Shape::rect(left + 1.5f, t + 0.4f, right - 1.5f, t + 1.1f),
                Colour::rgb(255, 255, 255, pressed ? 0.08f : 0.22f));
}

void ButtonPainter::latching(Canvas& canvas, float width, float height, bool on, const Colour& led)
{
    const float cx = width * 0.5f;
    LedPainter::round(canvas, cx, 5.0f, 2.4f, led, on ? 1.0f : 0.0f, 6.0f);
    cap(canvas, 3.0f, 11.0f, width - 3.0f, height - 3.0f, on);
}

void ButtonPainter::square(Canvas& canvas, float width, float height, bool on, const Colour& led)
{
    cap(canvas, 2.5f, 2.5f, width - 2.5f, height - 3.0f, on);
    const float drop = on ? 1.0f : 0.0f;
    const float cx = width * 0.5f;
    // The LED lies on the cap, so it must be painted after it and shifted by the same drop: 5.5 to
    // 8 becomes 6.5 to 9 when on.
    LedPainter::square(canvas, cx - 3.5f, 5.5f + drop, cx + 3.5f, 8.0f + drop, led, on ? 1.0f : 0.0f);
}

void ButtonPainter::step(Canvas& canvas, float width, float height, bool pressed, bool pointsLeft)
{
    cap(canvas, 3.5f, 3.5f, width - 3.5f, height - 4.0f, pressed);
    const float cx = width * 0.5f;
    const float cy = height * 0.5f - 0.5f + (pressed ? 1.0f : 0.0f);
    const float dir = pointsLeft ? -1.0f : 1.0f;
    const Colour ink = pressed ? palette::kAccent : palette::kCaption;
    // The sign of dir mirrors the arrow about cx: pointing right, the tip is at cx + 4 and the
    // base at cx - 2.5; pointing left, at cx - 4 and cx + 2.5.
    canvas.fill(Shape::convex({{cx + dir * 4.0f, cy}, {cx - dir * 2.5f, cy - 4.5f}, {cx - dir * 2.5f, cy + 4.5f}}),
                ink);
}

void ButtonPainter::slide(Canvas& canvas, float width, float height, bool right)
{
    // Slot, then the lever with its ribs.
    canvas.fill(Shape::roundRect(0.5f, 1.5f, width - 0.5f, height - 1.5f, 1.5f), Colour::rgb(6, 6, 7));
    canvas.fill(Shape::rect(1.5f, height * 0.5f - 0.5f, width - 1.5f, height * 0.5f + 0.5f), Colour::rgb(40, 40, 42));
    const float leverWidth = 6.0f;
    // Both positions leave one unit to the frame's edge: at width 20 the lever covers 1 to 7 or 13
    // to 19.
    const float left = right ? width - 1.0f - leverWidth : 1.0f;
    canvas.fillSoft(Shape::rect(left + 0.5f, 1.5f, left + leverWidth + 1.0f, height - 0.5f), palette::kShadow, 1.5f);
    canvas.fill(
        Shape::roundRect(left, 0.5f, left + leverWidth, height - 1.0f, 1.0f),
        Paint::linear(left, 0.0f, Colour::rgb(200, 202, 206), left + leverWidth, height, Colour::rgb(90, 92, 96)));
    for (int i = 1; i <= 2; ++i) {
        const float x = left + i * leverWidth / 3.0f;
        canvas.fill(Shape::rect(x - 0.4f, 2.0f, x + 0.4f, height - 2.5f), Colour::rgb(60, 60, 64, 0.8f));
    }
}
