/*
 * Paints the back of the unit as one picture: a metal sheet, then its fittings and lettering from
 * left to right. The main method creates the canvas, lays the metal and passes the canvas to a
 * helper for each fitting, which paints over what is already there, so the order of the calls is
 * the stacking order. Coordinates are fixed numbers that do not depend on the scale; the
 * percentage goes only into the canvas when it is created. Soft shadows are shifted right and down
 * and most gradients run from top left to bottom right, which keeps the light coming from one
 * side.
 */
#include "RearPanel.h"

#include "BitmapTable.h"
#include "Palette.h"
#include "Texture.h"

#include <cmath>
#include <numbers>

// The fonts are kept by reference, so they must outlive this object.
RearPanel::RearPanel(const Fonts& panelFonts, int scalePercent) : fonts(panelFonts), percent(scalePercent) {}

Canvas RearPanel::draw() const
{
    Canvas canvas = Canvas::atScale(kPanelWidth, kPanelHeight, percent);
    // Covers the whole sheet, so it has to come before everything else.
    Texture::brushedMetal(canvas, 0, 0, kPanelWidth, kPanelHeight, palette::kMetalDark, 0.18f, 129u);
    // A light line along the top and a dark one along the bottom, each one unit high, make the
    // sheet look bevelled.
    canvas.fill(Shape::rect(0, 0, kPanelWidth, 1), Colour::rgb(255, 255, 255, 0.18f));
    canvas.fill(Shape::rect(0, kPanelHeight - 1, kPanelWidth, kPanelHeight), Colour::rgb(0, 0, 0, 0.7f));
    // One screw in each corner. The last argument is worked out from the position, so the four
    // differ: 0.305 at the top left, 10.415 at the bottom right.
    for (const float x : {9.5f, 860.5f})
        for (const float y : {10.5f, 90.5f})
            Texture::screw(canvas, x, y, 4.0f, x * 0.01f + y * 0.02f);

    // The grooves at x = 100, 295, 365 and 641 divide the panel into sections; a fitting that is
    // moved or widened has to stay between its own two.
    mainsInlet(canvas, 30.0f, 30.0f);
    Texture::engraveVertical(canvas, 100.0f, 10.0f, 91.0f);
    // Headings are centred over their pair of jacks: 150 lies midway between 130 and 170, and 240
    // between 220 and 260.
    fonts.bold.draw(canvas, "INPUT", 150.0f, 22.0f, 7.0f, palette::kCaption, Align::centre, 0.5f);
    jack(canvas, 130.0f, 48.0f, "L");
    jack(canvas, 170.0f, 48.0f, "R");
    fonts.bold.draw(canvas, "OUTPUT", 240.0f, 22.0f, 7.0f, palette::kCaption, Align::centre, 0.5f);
    jack(canvas, 220.0f, 48.0f, "L");
    jack(canvas, 260.0f, 48.0f, "R");
    // The escapes are the UTF-8 bytes of a middle dot. The space after them also ends the hex
    // escape, which would otherwise take in following hex digits. The text is centred under all
    // four jacks, from 130 to 260.
    fonts.regular.draw(canvas, "balanced \xC2\xB7 +4 dBu", 195.0f, 84.0f, 7.0f, palette::kCaptionDim, Align::centre);
    Texture::engraveVertical(canvas, 295.0f, 10.0f, 91.0f);
    midiSocket(canvas, 330.0f, 48.0f);
    Texture::engraveVertical(canvas, 365.0f, 10.0f, 91.0f);

    credits(canvas);
    Texture::engraveVertical(canvas, 641.0f, 10.0f, 91.0f);
    serialPlate(canvas, 655.0f, 16.0f, 845.0f, 84.0f);
    return canvas;
}

void RearPanel::jack(Canvas& canvas, float cx, float cy, const char* label) const
{
    // Hexagonal nut, chrome ring, dark hole.
    std::vector<Point> nut;
    // Six corners 60 degrees apart at radius 10, turned by 0.2 radians so that the nut does not
    // sit square to the panel. Its flats are about 8.7 from the centre, so the ring of radius 7
    // below stays inside them.
    for (int i = 0; i < 6; ++i) {
        const float a = i * std::numbers::pi_v<float> / 3.0f + 0.2f;
        nut.push_back({cx + 10.0f * std::cos(a), cy + 10.0f * std::sin(a)});
    }
    // Drawn before the nut, which then hides all but the shadow's offset edge.
    canvas.fillSoft(Shape::circle(cx + 1.0f, cy + 2.0f, 11.0f), palette::kShadow, 4.0f);
    canvas.fill(Shape::convex(nut), Paint::linear(cx - 10.0f, cy - 10.0f, Colour::rgb(190, 192, 196), cx + 10.0f,
                                                  cy + 10.0f, Colour::rgb(70, 71, 75)));
    // The gradient runs dark to light, against that of the nut, so that the ring stands out from
    // it.
    canvas.fill(Shape::circle(cx, cy, 7.0f), Paint::linear(cx - 7.0f, cy - 7.0f, Colour::rgb(90, 92, 96), cx + 7.0f,
                                                           cy + 7.0f, Colour::rgb(210, 212, 216)));
    canvas.fill(Shape::circle(cx, cy, 4.2f), Colour::rgb(6, 6, 7));
    fonts.bold.draw(canvas, label, cx, cy + 23.0f, 7.0f, palette::kCaption, Align::centre);
}

void RearPanel::midiSocket(Canvas& canvas, float cx, float cy) const
{
    // Five-pin DIN socket: chrome ring, black insulator, pins on a half circle.
    canvas.fillSoft(Shape::circle(cx + 1.0f, cy + 2.0f, 12.0f), palette::kShadow, 4.0f);
    canvas.fill(Shape::circle(cx, cy, 12.0f), Paint::linear(cx - 12.0f, cy - 12.0f, Colour::rgb(200, 202, 206),
                                                            cx + 12.0f, cy + 12.0f, Colour::rgb(74, 75, 79)));
    canvas.fill(Shape::circle(cx, cy, 9.5f), Colour::rgb(12, 12, 13));
    // The key notch at the bottom, from 7 to 10 below the centre; it crosses the insulator's edge
    // at 9.5 and so joins the ring.
    canvas.fill(Shape::rect(cx - 1.5f, cy + 7.0f, cx + 1.5f, cy + 10.0f), Colour::rgb(120, 122, 126));
    for (int i = 0; i < 5; ++i) {
        // Angles run from 180 to 360 degrees in steps of 45. Since y grows downwards, the pins
        // arch over the top: the first at the far left, the third straight above the centre, the
        // fifth at the far right. The added 1.0 lowers the whole arc a little.
        const float a = std::numbers::pi_v<float> * (1.0f + i * 0.25f);
        canvas.fill(Shape::circle(cx + 5.5f * std::cos(a), cy + 5.5f * std::sin(a) + 1.0f, 1.1f),
                    Colour::rgb(190, 180, 120));
    }
    // Both captions sit at fixed heights, 22 and 84, to line up with the lettering of the jacks; a
    // change of cy moves the socket but not them.
    fonts.bold.draw(canvas, "MIDI IN", cx, 22.0f, 7.0f, palette::kCaption, Align::centre, 0.5f);
    fonts.regular.draw(canvas, "learn \xC2\xB7 CC", cx, 84.0f, 7.0f, palette::kCaptionDim, Align::centre);
}

void RearPanel::mainsInlet(Canvas& canvas, float left, float top) const
{
    // The size is fixed at 44 by 30. Placed at (30, 30), the inlet ends at (74, 60) and its
    // caption's baseline falls at 22, level with the other headings.
    const float right = left + 44.0f;
    const float bottom = top + 30.0f;
    canvas.fillSoft(Shape::roundRect(left + 1.0f, top + 2.0f, right + 1.0f, bottom + 2.0f, 4.0f), palette::kShadow,
                    4.0f);
    canvas.fill(Shape::roundRect(left, top, right, bottom, 4.0f), Colour::rgb(14, 14, 15));
    // The recess is 3 units narrower on each side along its top edge, which gives the slanted
    // upper corners of a mains connector.
    canvas.fill(Shape::convex({{left + 8.0f, top + 6.0f},
                               {right - 8.0f, top + 6.0f},
                               {right - 5.0f, top + 12.0f},
                               {right - 5.0f, bottom - 6.0f},
                               {left + 5.0f, bottom - 6.0f},
                               {left + 5.0f, top + 12.0f}}),
                Colour::rgb(40, 40, 42));
    // Three contacts, 9 units apart. The middle one starts 3 units higher than its neighbours, at
    // top + 9 instead of top + 12, and all end at top + 19.
    for (const float x : {left + 13.0f, left + 22.0f, left + 31.0f})
        canvas.fill(Shape::rect(x - 1.2f, top + 12.0f + (x == left + 22.0f ? -3.0f : 0.0f), x + 1.2f, top + 19.0f),
                    Colour::rgb(190, 180, 120));
    fonts.bold.draw(canvas, "AC IN", (left + right) * 0.5f, top - 8.0f, 7.0f, palette::kCaption, Align::centre, 0.5f);
    // The literal is split after the en dash's UTF-8 bytes because a hex escape takes in every hex
    // digit that follows: unsplit, the 240 would become part of it.
    fonts.regular.draw(canvas,
                       "100\xE2\x80\x93"
                       "240 V ~",
                       (left + right) * 0.5f, bottom + 14.0f, 6.5f, palette::kCaptionDim, Align::centre);
}

void RearPanel::serialPlate(Canvas& canvas, float left, float top, float right, float bottom) const
{
    canvas.fillSoft(Shape::roundRect(left + 1.0f, top + 2.0f, right + 1.0f, bottom + 2.0f, 3.0f), palette::kShadow,
                    3.0f);
    canvas.fill(Shape::roundRect(left, top, right, bottom, 3.0f),
                Paint::linear(left, top, Colour::rgb(206, 204, 196), right, bottom, Colour::rgb(150, 148, 140)));
    // A rivet in each corner, 5 units in from both edges.
    for (const float x : {left + 5.0f, right - 5.0f})
        for (const float y : {top + 5.0f, bottom - 5.0f})
            canvas.fill(Shape::circle(x, y, 1.6f), Colour::rgb(90, 88, 84));
    const Colour ink = Colour::rgb(34, 33, 31);
    const float cx = (left + right) * 0.5f;
    // Text is placed from the left and top edges, and only the title and the rule follow the
    // width. The last baseline is at top + 57, so the plate needs more height than that; the
    // caller gives it 68.
    fonts.bold.draw(canvas, "TYX AURALWORKS", cx, top + 13.0f, 8.0f, ink, Align::centre, 0.8f);
    canvas.fill(Shape::rect(left + 12.0f, top + 16.0f, right - 12.0f, top + 17.0f), ink.withAlpha(0.6f));
    fonts.bold.draw(canvas, "Tyx70", left + 12.0f, top + 33.0f, 14.0f, ink);
    fonts.regular.draw(canvas, "stereo modulated delay", left + 62.0f, top + 32.0f, 7.5f, ink);
    fonts.regular.draw(canvas, "Serial No.  70-0001-2026", left + 12.0f, top + 46.0f, 7.5f, ink);
    fonts.regular.draw(canvas, "VST 2.4 \xC2\xB7 2 in / 2 out \xC2\xB7 17 programs", left + 12.0f, top + 57.0f, 7.0f,
                       ink.withAlpha(0.8f));
}

void RearPanel::credits(Canvas& canvas) const
{
    // Close to the middle of the space between the grooves at 365 and 641.
    const float cx = 502.0f;
    fonts.bold.draw(canvas, "Tyx70", cx, 30.0f, 13.0f, Colour::rgb(240, 236, 224), Align::centre);
    canvas.fill(Shape::rect(cx - 24.0f, 34.0f, cx + 24.0f, 35.0f), palette::kAccent);
    const char* lines[] = {
        "Stereo delay on a clock of its own:",
        "echo, vibrato, chorus, flanging and tape wow.",
        "Designed, coded and drawn by the Tyx70 team.",
    };
    // The baselines come out at 47, 58 and 69. A fourth line would fall at 80, still above the
    // hint at 88.
    float y = 47.0f;
    for (const char* line : lines) {
        fonts.regular.draw(canvas, line, cx, y, 7.5f, palette::kCaption, Align::centre);
        y += 11.0f;
    }
    fonts.regular.draw(canvas, "click anywhere to return to the front", cx, 88.0f, 6.5f, palette::kAccent,
                       Align::centre);
}
