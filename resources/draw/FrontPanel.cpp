#include "FrontPanel.h"

#include "BitmapTable.h"
#include "DisplayPainter.h"
#include "KnobPainter.h"
#include "Palette.h"
#include "Scale.h"
#include "Texture.h"

#include <cmath>

namespace {

// Pairs a knob's bitmap id with the text printed above it; the position is looked up from the id.
struct KnobPlace {
    int id;
    const char* caption;
};

// Drives the wells, scales and captions in knobScales(). The labels at the ends of the travel come
// from a separate id list there, so a new knob needs an entry in both.
constexpr KnobPlace kKnobs[] = {
    {131, "INPUT"},  {132, "OUTPUT"}, {133, "FBCK"},     {136, "MIX"},
    {149, "MANVCO"}, {148, "DEPTH"},  {151, "WAVEFORM"}, {150, "RATE"},
};

// Radius of the knob body in a frame of the given width (35 or 36 units).
float knobRadius(float width) { return width * 0.5f - 5.0f; }

// Where the text round a control is centred: the control's own place in
// units, the same at every scale (text carries no edge that a control's
// whole pixels would have to meet).
float centreX(int id)
{
    const BitmapSpec& layout = bitmapSpec(id);
    return layout.left + layout.width * 0.5f;
}

// Vertical centre of one frame, the counterpart of centreX().
float centreY(int id)
{
    const BitmapSpec& layout = bitmapSpec(id);
    return layout.top + layout.frameHeight * 0.5f;
}

} // namespace

FrontPanel::FrontPanel(const Fonts& panelFonts, int scalePercent) : fonts(panelFonts), percent(scalePercent) {}

float FrontPanel::snap(int length) const
{
    return static_cast<float>(tyx::gui::scaled(length, percent)) / (static_cast<float>(percent) / 100.0f);
}

FrontPanel::Place FrontPanel::place(int id) const
{
    const BitmapSpec& layout = bitmapSpec(id);
    return {snap(layout.left), snap(layout.top), snap(layout.width), snap(layout.frameHeight)};
}

Canvas FrontPanel::draw() const
{
    Canvas canvas = Canvas::atScale(kPanelWidth, kPanelHeight, percent);
    Texture::brushedMetal(canvas, 0, 0, kPanelWidth, kStripTop, palette::kMetal, 0.22f, 70u);
    Texture::brushedMetal(canvas, 0, kStripTop, kPanelWidth, kPanelHeight, palette::kStrip, 0.10f, 71u);

    // Bevelled edges: light on top and left, dark at the bottom and right.
    canvas.fill(Shape::rect(0, 0, kPanelWidth, 1), Colour::rgb(255, 255, 255, 0.22f));
    canvas.fill(Shape::rect(0, 0, 1, kPanelHeight), Colour::rgb(255, 255, 255, 0.12f));
    canvas.fill(Shape::rect(0, kPanelHeight - 1, kPanelWidth, kPanelHeight), Colour::rgb(0, 0, 0, 0.7f));
    canvas.fill(Shape::rect(kPanelWidth - 1, 0, kPanelWidth, kPanelHeight), Colour::rgb(0, 0, 0, 0.6f));
    // The strip is a recessed band: shadow under the panel's lower edge.
    canvas.fill(Shape::rect(0, kStripTop, kPanelWidth, kStripTop + 1), Colour::rgb(0, 0, 0, 0.8f));
    canvas.fillSoft(Shape::rect(0, kStripTop, kPanelWidth, kStripTop + 2), Colour::rgb(0, 0, 0, 0.5f), 3.0f);
    canvas.fill(Shape::rect(0, kStripTop - 1, kPanelWidth, kStripTop), Colour::rgb(255, 255, 255, 0.10f));

    Texture::screw(canvas, 9.5f, 10.5f, 4.0f, 0.3f);
    Texture::screw(canvas, 9.5f, 70.5f, 4.0f, 1.1f);
    Texture::screw(canvas, 860.5f, 8.5f, 4.0f, 0.7f);
    Texture::screw(canvas, 860.5f, 70.5f, 4.0f, 0.1f);

    // Section lines between input, feedback, delay, modulation and power.
    for (const float x : {241.0f, 392.0f, 801.0f})
        Texture::engraveVertical(canvas, x, 6.0f, 77.0f);
    Texture::engraveVertical(canvas, 605.0f, 6.0f, 21.0f);
    Texture::engraveVertical(canvas, 605.0f, 63.0f, 77.0f);

    knobScales(canvas);
    meterScale(canvas);
    displayWindow(canvas);
    captions(canvas);
    logo(canvas);
    strip(canvas);
    return canvas;
}

// Bold text centred on cx. The half pixel of tracking is counted in the width that Font::draw
// centres with.
void FrontPanel::caption(Canvas& canvas, const char* text, float cx, float baseline, float size) const
{
    fonts.bold.draw(canvas, text, cx, baseline, size, palette::kCaption, Align::centre, 0.5f);
}

// Dimmer 7-pixel text in the regular face; here x is the left edge, centre or right edge,
// depending on align.
void FrontPanel::small(Canvas& canvas, const char* text, float x, float baseline, Align align) const
{
    fonts.regular.draw(canvas, text, x, baseline, 7.0f, palette::kCaptionDim, align);
}

void FrontPanel::knobScales(Canvas& canvas) const
{
    for (const KnobPlace& knob : kKnobs) {
        // The well and the scale round the knob's pixels at this scale.
        const Place p = place(knob.id);
        const float cx = p.left + p.width * 0.5f;
        const float cy = p.top + p.height * 0.5f;
        // A dark well round the knob makes it sit in the panel.
        canvas.fillSoft(Shape::circle(cx, cy, knobRadius(p.width) + 1.0f), Colour::rgb(0, 0, 0, 0.35f), 3.0f);
        KnobPainter::scale(canvas, cx, cy, knobRadius(p.width));
        caption(canvas, knob.caption, centreX(knob.id), 20.0f);
    }
    // Waveform's three shapes at the ends and the middle of its travel.
    const float wx = centreX(151);
    const float wy = centreY(151);
    small(canvas, "sin", wx - 9.0f, wy + 19.0f, Align::right);
    small(canvas, "sqr", wx + 9.0f, wy + 19.0f, Align::left);
    small(canvas, "env", wx + 12.0f, wy - 14.0f, Align::left);
    // Ends of the other knobs' travel.
    for (const int id : {131, 132, 133, 136, 149, 148, 150}) {
        const float x = centreX(id);
        const float y = centreY(id) + 19.0f;
        small(canvas, id == 149 ? "-" : "0", x - 10.0f, y, Align::right);
        small(canvas, id == 149 ? "+" : "10", x + 10.0f, y, Align::left);
    }
}

void FrontPanel::meterScale(Canvas& canvas) const
{
    // Housing behind the five LEDs, round the meter's pixels.
    const Place housing = place(146);
    canvas.fill(Shape::roundRect(housing.left - 2.0f, housing.top - 2.0f, housing.left + housing.width + 2.0f,
                                 housing.top + housing.height + 2.0f, 2.0f),
                Colour::rgb(10, 10, 11));
    const BitmapSpec& meter = bitmapSpec(146);
    const char* labels[] = {"0",
                            "\xE2\x88\x92"
                            "6",
                            "\xE2\x88\x92"
                            "12",
                            "\xE2\x88\x92"
                            "18",
                            "\xE2\x88\x92"
                            "24"};
    for (int i = 0; i < 5; ++i) {
        const float y = meter.top + DisplayPainter::meterLedY(meter.frameHeight, i);
        fonts.regular.draw(canvas, labels[i], meter.left - 4.0f, y + 2.5f, 7.0f, palette::kCaption, Align::right);
    }
    caption(canvas, "dB", meter.left + meter.width * 0.5f, 16.0f, 7.0f);
}

void FrontPanel::displayWindow(Canvas& canvas) const
{
    const float l = snap(kGlassLeft), t = snap(kGlassTop), r = snap(kGlassRight), b = snap(kGlassBottom);
    // Bezel, then smoked red glass with a faint reflection across the top.
    canvas.fillSoft(Shape::roundRect(l - 2.0f, t - 1.0f, r + 3.0f, b + 3.5f, 3.0f), palette::kShadow, 3.0f);
    canvas.fill(Shape::roundRect(l - 3.0f, t - 3.0f, r + 3.0f, b + 3.0f, 3.0f),
                Paint::linear(0.0f, t - 3.0f, Colour::rgb(16, 16, 17), 0.0f, b + 3.0f, Colour::rgb(78, 80, 84)));
    canvas.fill(Shape::roundRect(l - 1.0f, t - 1.0f, r + 1.0f, b + 1.0f, 2.0f), Colour::rgb(4, 2, 2));
    canvas.fill(Shape::rect(l, t, r, b),
                Paint::linear(0.0f, t, palette::kGlass.scaled(1.5f), 0.0f, b, palette::kGlass.scaled(0.7f)));
    canvas.fill(Shape::convex({{l, t}, {r, t}, {r, t + 5.0f}, {l, t + 12.0f}}), Colour::rgb(255, 255, 255, 0.035f));

    // Labels of the three indicator LEDs, right of the column.
    const BitmapSpec& column = bitmapSpec(144);
    const char* names[] = {"CLK", "INF", "4k"};
    for (int i = 0; i < 3; ++i) {
        const float y = column.top + DisplayPainter::columnLedY(column.frameHeight, i);
        fonts.bold.draw(canvas, names[i], kGlassRight + 5.0f, y + 2.2f, 6.0f, palette::kCaptionDim);
    }
    const float middle = (kGlassLeft + kGlassRight) * 0.5f;
    caption(canvas, "DELAY \xC2\xB7 TEMPO", middle, 20.0f, 7.0f);
    small(canvas, "ms \xC2\xB7 bpm \xC2\xB7 n/d", middle, 71.0f, Align::centre);
}

void FrontPanel::captions(Canvas& canvas) const
{
    struct Label {
        int id;
        const char* text;
    };
    for (const Label& label : {Label{147, "HICUT"}, Label{134, "FBINV"}, Label{135, "DLYINV"}, Label{137, "RPTINF"}})
        caption(canvas, label.text, centreX(label.id), 40.0f, 6.5f);
    caption(canvas, "DLYX2", centreX(130), 41.0f, 6.5f);
    caption(canvas, "POWER", centreX(152), 75.0f, 6.5f);
    caption(canvas, "BYPASS", centreX(145), 79.0f, 6.0f);
    small(canvas, "4 kHz", centreX(147), 78.0f, Align::centre);

    // Step buttons and mode switch of the delay section.
    const BitmapSpec& mode = bitmapSpec(155);
    caption(canvas, "MODE", mode.left + mode.width * 0.5f, 20.0f, 6.5f);
    fonts.bold.draw(canvas, "dly", mode.left - 2.0f, mode.top + 8.0f, 6.5f, palette::kCaptionDim, Align::right);
    fonts.bold.draw(canvas, "clk", mode.left + mode.width + 2.0f, mode.top + 8.0f, 6.5f, palette::kCaptionDim);
    const float stepCentre = (centreX(138) + centreX(139)) * 0.5f;
    caption(canvas, "STEP", stepCentre, 69.0f, 6.5f);
    small(canvas, "\xE2\x88\x92", centreX(138), 69.0f, Align::centre);
    small(canvas, "+", centreX(139), 69.0f, Align::centre);
    // The time slider between the step buttons: a ribbed strip.
    for (int i = 0; i < 6; ++i) {
        const float y = 37.0f + i * 3.6f;
        canvas.fill(Shape::rect(460.0f, y, 468.0f, y + 1.0f), Colour::rgb(0, 0, 0, 0.5f));
        canvas.fill(Shape::rect(460.0f, y + 1.0f, 468.0f, y + 1.8f), Colour::rgb(255, 255, 255, 0.08f));
    }
}

void FrontPanel::logo(Canvas& canvas) const
{
    // Click area of the about screen: 806..867 x 15..39. The maker's mark (a
    // sound wave through a ring) and the product name sit on a dark plate.
    canvas.fill(Shape::roundRect(807.0f, 15.5f, 866.0f, 38.5f, 3.0f), Colour::rgb(0, 0, 0, 0.3f));
    // Cutting out a plate inset by one pixel leaves a one-pixel outline.
    canvas.fill(Shape::roundRect(807.0f, 15.5f, 866.0f, 38.5f, 3.0f)
                    .minus(Shape::roundRect(808.0f, 16.5f, 865.0f, 37.5f, 2.2f)),
                Colour::rgb(255, 255, 255, 0.10f));
    // Centre of the mark; the ring and the wave are both placed from it.
    const float mx = 817.0f;
    const float my = 27.0f;
    canvas.fill(Shape::ring(mx, my, 5.0f, 6.3f), palette::kAccent);
    // Eight joined segments run from 4 pixels left of the centre to 4 right, inside the ring's
    // inner radius of 5. The phase goes from -3.2 to 3.2, about one full period.
    for (int i = 0; i < 8; ++i) {
        const float x0 = mx - 4.0f + i;
        const float x1 = x0 + 1.0f;
        // Negated because y grows downwards: positive sine values then rise above the centre.
        const float y0 = my - 2.4f * std::sin((x0 - mx) * 0.8f);
        const float y1 = my - 2.4f * std::sin((x1 - mx) * 0.8f);
        canvas.fill(Shape::line(x0, y0, x1, y1, 1.1f), palette::kCaption);
    }
    fonts.bold.draw(canvas, "Tyx70", 825.5f, 32.0f, 13.0f, Colour::rgb(240, 236, 224));
    fonts.bold.draw(canvas, "AURALWORKS", 830.0f, 11.0f, 6.0f, palette::kCaptionDim, Align::centre, 0.4f);
}

void FrontPanel::labelWindow(Canvas& canvas, int leftEdge, int topEdge, int rightEdge, int bottomEdge) const
{
    // On whole pixels, like the text field over it.
    const float left = snap(leftEdge), top = snap(topEdge), right = snap(rightEdge), bottom = snap(bottomEdge);
    canvas.fill(Shape::rect(left - 1.0f, top - 1.0f, right + 1.0f, bottom + 1.0f), Colour::rgb(0, 0, 0, 0.85f));
    canvas.fill(Shape::rect(left - 1.0f, bottom, right + 1.0f, bottom + 1.0f), Colour::rgb(255, 255, 255, 0.14f));
    canvas.fill(Shape::rect(left, top, right, bottom),
                Paint::linear(0.0f, top, palette::kLabelPaper.scaled(0.92f), 0.0f, bottom, palette::kLabelPaper));
}

// Fixed coordinates throughout. The three headings are right-aligned, so their text ends at the
// given x, and a longer word grows to the left.
void FrontPanel::strip(Canvas& canvas) const
{
    const float baseline = 96.0f;
    const Colour ink = palette::kCaption.scaled(0.85f);
    fonts.bold.draw(canvas, "PRESET", 65.0f, baseline, 6.5f, ink, Align::right, 0.4f);
    fonts.bold.draw(canvas, "BANK", 330.0f, baseline, 6.5f, ink, Align::right, 0.4f);
    fonts.bold.draw(canvas, "MIDI", 640.0f, baseline, 6.5f, ink, Align::right, 0.4f);

    // Program name field and the controller display: paper labels that the
    // strip's text is printed on.
    labelWindow(canvas, 127, 88, 238, 98);
    labelWindow(canvas, 722, 88, 808, 98);

    // Program list button: a small drop-down arrow right of the name.
    canvas.fill(Shape::roundRect(239.5f, 88.0f, 250.0f, 98.0f, 1.5f),
                Paint::linear(0.0f, 88.0f, Colour::rgb(92, 94, 99), 0.0f, 98.0f, Colour::rgb(44, 45, 48)));
    // The tip at x = 244.8 lies in the middle of the button, which spans 239.5 to 250.
    canvas.fill(Shape::convex({{241.8f, 91.5f}, {247.8f, 91.5f}, {244.8f, 95.2f}}), palette::kCaption);

    // Grooves that frame the three groups.
    for (const float x : {300.0f, 420.0f, 610.0f})
        Texture::engraveVertical(canvas, x, 86.0f, 99.0f);
}
