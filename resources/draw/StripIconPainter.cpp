/*
 * Paints the small button icons, each call drawing one look of one icon at the canvas origin. A
 * shared pad goes down first to show hover or press, and the icon is then painted over it in a
 * brightness or colour that follows the same look. The stepper is two buttons in one picture, so
 * it takes a frame number and works out a look for each half. Nothing is kept between calls.
 */
#include "StripIconPainter.h"

#include "Palette.h"

// A factor for the icon's colours: below 1 dims, above 1 brightens. A pressed icon lies between
// normal and hover, because its sunk pad and accent colour already set it apart.
float StripIconPainter::lightness(ButtonLook look)
{
    switch (look) {
    case ButtonLook::normal: return 0.78f;
    case ButtonLook::hover: return 1.12f;
    case ButtonLook::pressed: return 0.9f;
    }
    // Reached only by a value outside the three looks; it leaves the colours unchanged.
    return 1.0f;
}

// The pad behind an icon: nothing when normal, a lit rim under the mouse, a
// sunk dark well when pressed.
void StripIconPainter::pad(Canvas& canvas, float left, float top, float right, float bottom, ButtonLook look)
{
    if (look == ButtonLook::hover) {
        canvas.fill(Shape::roundRect(left, top, right, bottom, 2.5f), Colour::rgb(255, 255, 255, 0.13f));
        // The rim is the outer shape less the same shape drawn in by 1 unit, which leaves a line
        // one unit wide. The inner corner radius is smaller so that the line keeps about the same
        // width round the bends.
        canvas.fill(Shape::roundRect(left, top, right, bottom, 2.5f)
                        .minus(Shape::roundRect(left + 1.0f, top + 1.0f, right - 1.0f, bottom - 1.0f, 1.8f)),
                    Colour::rgb(255, 255, 255, 0.45f));
    } else if (look == ButtonLook::pressed) {
        // Both x values are 0, so the gradient runs straight down. It is darkest at the top, as if
        // the upper edge threw a shadow into the well.
        canvas.fill(Shape::roundRect(left, top, right, bottom, 2.5f),
                    Paint::linear(0.0f, top, Colour::rgb(0, 0, 0, 0.75f), 0.0f, bottom, Colour::rgb(0, 0, 0, 0.35f)));
        canvas.fill(Shape::roundRect(left, top, right, bottom, 2.5f)
                        .minus(Shape::roundRect(left + 1.0f, top + 1.0f, right - 1.0f, bottom - 1.0f, 1.8f)),
                    palette::kAccent);
    }
}

void StripIconPainter::diskette(Canvas& canvas, float width, float height, const Colour& hue, DiskMark mark,
                                ButtonLook look)
{
    pad(canvas, 0.0f, 0.0f, width, height, look);
    const float k = lightness(look);
    // A pressed icon moves down by 0.6; the offset goes into t, b and cy, so that disk and mark
    // sink together.
    const float drop = look == ButtonLook::pressed ? 0.6f : 0.0f;
    // The disk's place is fixed and does not follow width. It ends at 13.5 and the marks run from
    // about 15 to 24, so the bitmap must be at least that wide.
    const float l = 2.5f, t = 1.5f + drop, r = 13.5f, b = 12.5f + drop;
    const Colour body = hue.scaled(k);
    // Body with a cut corner, metal shutter and paper label.
    canvas.fill(Shape::convex({{l, t}, {r - 2.0f, t}, {r, t + 2.0f}, {r, b}, {l, b}}),
                Paint::linear(l, t, body.scaled(1.2f), r, b, body.scaled(0.7f)));
    // Shutter, its slot, the label and a line of writing, each placed from the body's edges and
    // painted over the one before where they overlap.
    canvas.fill(Shape::rect(l + 3.0f, t, r - 3.0f, t + 4.0f), Colour::rgb(200, 202, 206).scaled(k));
    canvas.fill(Shape::rect(l + 6.5f, t + 0.8f, l + 7.8f, t + 3.2f), body.scaled(0.5f));
    canvas.fill(Shape::rect(l + 1.8f, t + 6.0f, r - 1.8f, b - 0.2f), Colour::rgb(236, 234, 224).scaled(k));
    canvas.fill(Shape::rect(l + 2.8f, t + 7.5f, r - 2.8f, t + 8.1f), Colour::rgb(120, 120, 120, 0.7f));

    // Pressed, the mark takes the accent colour of the pad's rim; otherwise it is a paler form of
    // the disk's own hue, so that the two read as a pair.
    const Colour ink =
        (look == ButtonLook::pressed ? palette::kAccent : hue.mix(Colour::rgb(255, 255, 255), 0.35f)).scaled(k);
    const float cy = height * 0.5f + drop;
    // The arrow points away from the disk: the shaft ends at 20.0, half a unit inside the head
    // that starts at 19.5, so no gap shows.
    if (mark == DiskMark::outward) {
        canvas.fill(Shape::line(15.5f, cy, 20.0f, cy, 2.0f), ink);
        canvas.fill(Shape::convex({{23.8f, cy}, {19.5f, cy - 4.0f}, {19.5f, cy + 4.0f}}), ink);
    } else if (mark == DiskMark::inward) {
        // The mirror image, with its tip at 15.0 beside the disk. The shaft's round cap reaches
        // back to 18.5 and so under the head's base at 19.3.
        canvas.fill(Shape::line(19.5f, cy, 23.5f, cy, 2.0f), ink);
        canvas.fill(Shape::convex({{15.0f, cy}, {19.3f, cy - 4.0f}, {19.3f, cy + 4.0f}}), ink);
    } else {
        // Any other mark gets a ring with a bar and a short tooth, much like a key.
        canvas.fill(Shape::ring(17.5f, cy, 1.0f, 2.6f), ink);
        canvas.fill(Shape::line(20.0f, cy, 23.8f, cy, 1.5f), ink);
        canvas.fill(Shape::rect(22.0f, cy, 23.0f, cy + 2.5f), ink);
    }
}

void StripIconPainter::cross(Canvas& canvas, float width, float height, ButtonLook look)
{
    pad(canvas, 0.0f, 0.0f, width, height, look);
    const Colour ink = look == ButtonLook::pressed ? palette::kLedAmber
                                                   : palette::kCaption.scaled(look == ButtonLook::hover ? 1.2f : 0.8f);
    // The glow goes under the strokes, so it has to be painted before them.
    if (look == ButtonLook::pressed)
        canvas.fillSoft(Shape::circle(width * 0.5f, height * 0.5f, 4.0f), palette::kLedAmber.withAlpha(0.45f), 5.0f);
    // The strokes end 4 units from the edges; their round caps add 1 more.
    const float m = 4.0f;
    canvas.fill(Shape::line(m, m, width - m, height - m, 2.0f), ink);
    canvas.fill(Shape::line(width - m, m, m, height - m, 2.0f), ink);
}

void StripIconPainter::dot(Canvas& canvas, float width, float height, ButtonLook look)
{
    pad(canvas, 0.0f, 0.0f, width, height, look);
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const bool on = look == ButtonLook::pressed;
    // Full red when pressed, three quarters under the mouse, half otherwise, so the dot looks like
    // a lamp that is lit or dark.
    const Colour hue = palette::kLedRed.scaled(on ? 1.0f : (look == ButtonLook::hover ? 0.75f : 0.5f));
    if (on) canvas.fillSoft(Shape::circle(cx, cy, 4.5f), palette::kLedRed.withAlpha(0.6f), 5.0f);
    // The highlight's centre lies up and to the left of the dot's, giving a domed look; a lit dot
    // has the stronger highlight.
    canvas.fill(Shape::circle(cx, cy, 3.6f),
                Paint::radial(cx - 1.0f, cy - 1.2f, 3.6f, hue.mix(Colour::rgb(255, 230, 220), on ? 0.6f : 0.25f), hue));
}

void StripIconPainter::stepper(Canvas& canvas, float width, float height, int frame)
{
    const float half = width * 0.5f;
    // Frames 1 and 2 are hover on the left and right half, 3 and 4 pressed on the left and right.
    // Frame 4, for example, leaves the left half normal and presses the right. With 0 or any other
    // number both halves are normal.
    for (int side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const bool lit = frame == (left ? 1 : 2);
        const bool pressed = frame == (left ? 3 : 4);
        const ButtonLook look = pressed ? ButtonLook::pressed : (lit ? ButtonLook::hover : ButtonLook::normal);
        const float x0 = left ? 0.0f : half;
        // Each pad is drawn in by half a unit at both sides, which leaves a gap of one unit
        // between the halves.
        pad(canvas, x0 + 0.5f, 0.0f, x0 + half - 0.5f, height, look);
        const Colour ink = pressed ? palette::kAccent : palette::kCaption.scaled(lit ? 1.2f : 0.8f);
        const float cx = x0 + half * 0.5f;
        const float cy = height * 0.5f + (pressed ? 0.5f : 0.0f);
        // Mirrors the one triangle: the tip is 3.5 from cx in this direction and the base 2.5 the
        // other way, so the left arrow points left and the right one right.
        const float dir = left ? -1.0f : 1.0f;
        canvas.fill(Shape::convex({{cx + dir * 3.5f, cy}, {cx - dir * 2.5f, cy - 3.5f}, {cx - dir * 2.5f, cy + 3.5f}}),
                    ink);
    }
}
