/*
 * Draws a knob and its printed scale from the same angle function, so the pointer meets the ticks
 * when both get the same centre. Values become angles clockwise from straight up, then direction
 * vectors that place ticks, ridges and pointer. draw() builds the knob in layers from shadow to
 * pointer, and each later layer covers part of those before it.
 */
#include "KnobPainter.h"

#include "Palette.h"

#include <cmath>
#include <numbers>

// 0 gives -135 degrees, 0.5 gives 0 and 0.75 gives 67.5. Values outside 0..1 are not clamped and
// turn past the ends.
float KnobPainter::angleFor(float value)
{
    const float degrees = (value - 0.5f) * kSweepDegrees;
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

void KnobPainter::scale(Canvas& canvas, float cx, float cy, float radius)
{
    // Ticks are 27 degrees apart. With radius 12.5 they start at 14.1 and end at 16.7 if long,
    // 15.7 if short.
    for (int i = 0; i <= 10; ++i) {
        const float angle = angleFor(i / 10.0f);
        const bool major = i == 0 || i == 5 || i == 10;
        const float inner = radius + 1.6f;
        const float outer = radius + (major ? 4.2f : 3.2f);
        const float sx = std::sin(angle);
        // Negated because y grows downwards: angle 0 gives (0, -1), straight up.
        const float sy = -std::cos(angle);
        canvas.fill(
            Shape::line(cx + sx * inner, cy + sy * inner, cx + sx * outer, cy + sy * outer, major ? 1.2f : 0.9f),
            major ? palette::kCaption : palette::kCaptionDim);
    }
}

void KnobPainter::draw(Canvas& canvas, float cx, float cy, float radius, float value)
{
    const float angle = angleFor(value);
    const float sx = std::sin(angle);
    const float sy = -std::cos(angle);

    // Shadow cast down and to the right.
    canvas.fillSoft(Shape::circle(cx + 1.0f, cy + 1.8f, radius + 0.6f), palette::kShadow, 3.5f);

    // Skirt with knurled grip that turns with the knob.
    canvas.fill(Shape::circle(cx, cy, radius), Paint::linear(cx - radius, cy - radius, Colour::rgb(58, 59, 62),
                                                             cx + radius, cy + radius, Colour::rgb(12, 12, 13)));
    const int ridges = 28;
    for (int i = 0; i < ridges; ++i) {
        // Starting from the pointer's angle makes the grip turn with the value, while the light
        // below stays fixed.
        const float a = angle + i * 2.0f * std::numbers::pi_v<float> / ridges;
        const float rx = std::sin(a);
        const float ry = -std::cos(a);
        // Ridges facing the light catch more of it.
        const float lit = 0.5f + 0.5f * (-rx * 0.7071f - ry * 0.7071f);
        // Opacity runs from 0.05 at the lower right to 0.21 at the upper left.
        canvas.fill(Shape::line(cx + rx * radius * 0.80f, cy + ry * radius * 0.80f, cx + rx * (radius - 0.4f),
                                cy + ry * (radius - 0.4f), 0.7f),
                    Colour::rgb(255, 255, 255, 0.05f + 0.16f * lit));
    }
    canvas.fill(Shape::ring(cx, cy, radius - 0.7f, radius), Colour::rgb(0, 0, 0, 0.5f));

    // Cap: a turned metal disc, lit from the top left.
    const float cap = radius * 0.70f;
    canvas.fill(Shape::circle(cx, cy, cap + 0.7f), Colour::rgb(10, 10, 11));
    canvas.fill(Shape::circle(cx, cy, cap),
                Paint::linear(cx - cap, cy - cap, palette::kCapLight, cx + cap, cy + cap, palette::kCapDark));
    canvas.fill(Shape::ring(cx, cy, cap * 0.55f, cap * 0.60f), Colour::rgb(255, 255, 255, 0.05f));
    canvas.fillSoft(Shape::circle(cx - cap * 0.35f, cy - cap * 0.4f, cap * 0.45f), Colour::rgb(255, 255, 255, 0.10f),
                    cap * 0.8f);

    // Pointer: a cream line from the cap's centre out across the skirt.
    canvas.fill(Shape::line(cx + sx * radius * 0.22f, cy + sy * radius * 0.22f, cx + sx * (radius - 1.2f),
                            cy + sy * (radius - 1.2f), 1.9f),
                Colour::rgb(0, 0, 0, 0.5f));
    // Slightly shorter and narrower than the dark line beneath it, which remains visible as an
    // outline.
    canvas.fill(Shape::line(cx + sx * radius * 0.25f, cy + sy * radius * 0.25f, cx + sx * (radius - 1.5f),
                            cy + sy * (radius - 1.5f), 1.4f),
                palette::kPointer);
}
