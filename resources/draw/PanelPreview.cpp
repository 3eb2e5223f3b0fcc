#include "PanelPreview.h"

#include "BitmapTable.h"
#include "Palette.h"
#include "Scale.h"

namespace {

struct StartFrame {
    int id;
    int frame;
};

// Knobs at their default values, Power on (bypass LED dark), the display
// showing a running delay of 300 ms, meters and LEDs dark.
constexpr StartFrame kStartFrames[] = {
    {131, 50}, {132, 50}, {133, 0}, {136, 50}, {149, 50}, {148, 0}, {151, 50}, {150, 0}, {130, 0},
    {134, 0},  {135, 0},  {137, 0}, {147, 0},  {152, 1},  {155, 0}, {138, 0},  {139, 0}, {140, 10},
    {141, 3},  {142, 0},  {143, 0}, {144, 0},  {145, 0},  {146, 0}, {153, 0},  {989, 0}, {990, 0},
    {991, 0},  {992, 0},  {993, 0}, {994, 0},  {995, 0},  {996, 0}, {997, 0},  {998, 0}, {999, 0},
};

// Clock mode with Num 3, Den 16 at a busy moment: echoes at -4 dB, hi-cut and
// infinite repeat on, a clock tick, the learn button on, the mouse over a load
// button and over the stepper's right half.
constexpr StartFrame kPlayingFrames[] = {
    {131, 62}, {132, 45}, {133, 71}, {136, 38}, {149, 57}, {148, 33}, {151, 80}, {150, 24}, {130, 1},
    {134, 0},  {135, 1},  {137, 1},  {147, 1},  {152, 1},  {155, 1},  {138, 0},  {139, 1},  {140, 3},
    {141, 10}, {142, 1},  {143, 6},  {144, 7},  {145, 0},  {146, 17}, {153, 90}, {989, 0},  {990, 0},
    {991, 0},  {992, 0},  {993, 1},  {994, 0},  {995, 0},  {996, 2},  {997, 2},  {998, 0},  {999, 0},
};

template <std::size_t n> Canvas composite(const Artwork& artwork, const StartFrame (&frames)[n])
{
    const int percent = artwork.percent();
    Canvas panel = artwork.bitmap(128);
    for (const StartFrame& start : frames) {
        const BitmapSpec& layout = bitmapSpec(start.id);
        const int frameHeight = tyx::gui::scaled(layout.frameHeight, percent);
        const Canvas frame = artwork.bitmap(start.id).crop(0, start.frame * frameHeight,
                                                           tyx::gui::scaled(layout.width, percent), frameHeight);
        panel.draw(frame, tyx::gui::scaled(layout.left, percent), tyx::gui::scaled(layout.top, percent));
    }
    return panel;
}

} // namespace

Canvas PanelPreview::draw(const Artwork& artwork, const Fonts& fonts)
{
    Canvas panel = composite(artwork, kStartFrames);
    // What the two text fields print on their labels.
    fonts.regular.draw(panel, "Plain Echo", (127 + 238) * 0.5f, 96.0f, 7.5f, palette::kLabelInk, Align::centre);
    fonts.regular.draw(panel, "CC 7 Volume", (722 + 808) * 0.5f, 96.0f, 7.5f, palette::kLabelInk, Align::centre);
    return panel;
}

Canvas PanelPreview::drawPlaying(const Artwork& artwork, const Fonts& fonts)
{
    Canvas panel = composite(artwork, kPlayingFrames);
    fonts.regular.draw(panel, "Dotted Eighth", (127 + 238) * 0.5f, 96.0f, 7.5f, palette::kLabelInk, Align::centre);
    fonts.regular.draw(panel, "CC 74 Brightness", (722 + 808) * 0.5f, 96.0f, 7.5f, palette::kLabelInk, Align::centre);
    return panel;
}
