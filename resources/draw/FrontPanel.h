// The front panel (bitmap 128) without its controls: brushed dark metal,
// screws, section lines, every control's caption and scale, the display
// window, the product name and maker's mark, and the preset strip along the
// bottom edge with the two light label windows that its text fields show.
#pragma once

#include "Canvas.h"
#include "Fonts.h"

class FrontPanel {
public:
    // The panel at a scale (100, 150, 200 %); positions and sizes are given
    // in 100 % units.
    FrontPanel(const Fonts& panelFonts, int percent);

    Canvas draw() const;

    // The display glass behind the four digits and the LED column.
    static constexpr int kGlassLeft = 505;
    static constexpr int kGlassTop = 25;
    static constexpr int kGlassRight = 596;
    static constexpr int kGlassBottom = 59;
    // Top of the preset strip.
    static constexpr int kStripTop = 82;

private:
    // Where a control's bitmap lies at this scale, in units: its pixel
    // corner and size over the scale, so that the shapes drawn round a
    // control (a knob's well and scale, the meter's housing) meet its pixels.
    struct Place {
        float left, top, width, height;
    };
    // A length on whole pixels at this scale, in units.
    float snap(int length) const;
    Place place(int id) const;

    void caption(Canvas& canvas, const char* text, float cx, float baseline, float size = 7.5f) const;
    void small(Canvas& canvas, const char* text, float x, float baseline, Align align) const;
    void knobScales(Canvas& canvas) const;
    void captions(Canvas& canvas) const;
    void meterScale(Canvas& canvas) const;
    void displayWindow(Canvas& canvas) const;
    void logo(Canvas& canvas) const;
    void strip(Canvas& canvas) const;
    void labelWindow(Canvas& canvas, int left, int top, int right, int bottom) const;

    const Fonts& fonts;
    int percent;
};
