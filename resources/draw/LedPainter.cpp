/*
 * Draws LEDs in layers: dark surround, glow if lit, lens, then reflection. Both shapes take their
 * lens colour from lens() and scale highlights by brightness. lens() clamps brightness, but the
 * other uses do not, so callers should pass 0..1.
 */
#include "LedPainter.h"

#include "Palette.h"

#include <algorithm>

Colour LedPainter::lens(const Colour& hue, float brightness)
{
    // The unlit colour keeps a trace of the hue, so a dark LED still shows which colour it is.
    const Colour off = hue.scaled(0.16f).mix(Colour::rgb(20, 20, 20), 0.35f);
    return off.mix(hue, std::clamp(brightness, 0.0f, 1.0f));
}

void LedPainter::round(Canvas& canvas, float cx, float cy, float radius, const Colour& hue, float brightness,
                       float glowReach)
{
    canvas.fill(Shape::circle(cx, cy, radius + 1.4f),
                Paint::linear(cx, cy - radius, Colour::rgb(8, 8, 9), cx, cy + radius, Colour::rgb(70, 71, 75)));
    if (brightness > 0.0f) {
        const float glow = radius * 1.1f;
        // Blur is limited by the room left up to glowReach. Radius 4 and reach 8 give a glow of
        // 4.4 and a blur of min(8.8, 5.2) = 5.2; a very short reach still gives 1.
        const float blur = std::max(1.0f, std::min(radius * 2.2f, 2.0f * (glowReach - glow) - 2.0f));
        canvas.fillSoft(Shape::circle(cx, cy, glow), hue.withAlpha(0.8f * brightness), blur);
    }
    // A lit lens is white-hot in the middle and saturated at the rim.
    const Colour body = lens(hue, brightness);
    // The centre moves up to 75 percent towards warm white; at brightness 0 it equals the plain
    // lens colour.
    const Colour centre = body.mix(Colour::rgb(255, 252, 230), 0.75f * brightness);
    const Colour rim = body.scaled(0.8f + 0.2f * brightness);
    canvas.fill(Shape::circle(cx, cy, radius),
                Paint::radial(cx - radius * 0.1f, cy - radius * 0.15f, radius, centre, rim));
    // Reflection of the light from the top left.
    canvas.fillSoft(Shape::circle(cx - radius * 0.35f, cy - radius * 0.4f, radius * 0.32f),
                    Colour::rgb(255, 255, 255, 0.30f + 0.35f * brightness), radius * 0.5f);
}

void LedPainter::square(Canvas& canvas, float left, float top, float right, float bottom, const Colour& hue,
                        float brightness)
{
    canvas.fill(Shape::roundRect(left - 0.8f, top - 0.8f, right + 0.8f, bottom + 0.8f, 1.2f), Colour::rgb(6, 6, 7));
    if (brightness > 0.0f)
        canvas.fillSoft(Shape::rect(left, top, right, bottom), hue.withAlpha(0.5f * brightness), 2.0f);
    // Painted over the glow, so the halo shows just outside the lens.
    const Colour body = lens(hue, brightness);
    canvas.fill(Shape::roundRect(left, top, right, bottom, 0.8f),
                Paint::linear(left, top, body.mix(Colour::rgb(255, 255, 235), 0.45f * brightness), left, bottom,
                              body.scaled(0.85f)));
    canvas.fill(Shape::rect(left + 0.6f, top + 0.5f, right - 0.6f, top + 1.3f),
                Colour::rgb(255, 255, 255, 0.12f + 0.25f * brightness));
}
