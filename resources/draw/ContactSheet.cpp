/*
 * Lays out each entry of kBitmaps as a label followed by its frames in wrapped rows, then paints
 * the result. The first pass only records positions, because the sheet's height is known once the
 * last row is placed. The second pass cuts each frame from the artwork and copies it to its
 * recorded place. Both passes must use the same scaled sizes and enlargement, or frames would
 * overlap or leave holes.
 */
#include "ContactSheet.h"

#include "BitmapTable.h"
#include "Scale.h"

#include <algorithm>

#include <string>
#include <vector>

namespace {

constexpr int kMargin = 12;
constexpr int kGap = 3;
constexpr int kLabelHeight = 16;

// Small bitmaps at 100 % are shown enlarged so that their pixels can be judged.
int enlargementFor(const BitmapSpec& layout, int percent)
{
    return percent == 100 && layout.width <= 26 && layout.frameHeight <= 43 ? 2 : 1;
}

struct Placement {
    int id;
    int frame;
    int x;
    int y;
};

} // namespace

Canvas ContactSheet::draw(const Artwork& artwork, const Fonts& fonts)
{
    // First lay everything out, then paint onto a sheet of the height needed
    // (and wide enough for the panel at the artwork's scale).
    const int percent = artwork.percent();
    // A bitmap as wide as the panel then exactly fills the space between the margins, so the wrap
    // test below does not move it.
    const int sheetWidth = std::max(kWidth, tyx::gui::scaled(kPanelWidth, percent) + 2 * kMargin);
    std::vector<Placement> frames;
    std::vector<std::pair<std::string, int>> labels;
    int y = kMargin;
    for (const BitmapSpec& layout : kBitmaps) {
        const int enlargement = enlargementFor(layout, percent);
        const int width = tyx::gui::scaled(layout.width, percent);
        const int frameHeight = tyx::gui::scaled(layout.frameHeight, percent);
        const int w = width * enlargement;
        const int h = frameHeight * enlargement;
        labels.emplace_back(std::to_string(layout.id) + "  " + layout.name + "  (" + std::to_string(width) +
                                " \xC3\x97 " + std::to_string(frameHeight * layout.frames) + ", " +
                                std::to_string(layout.frames) + (layout.frames == 1 ? " frame)" : " frames)"),
                            y);
        y += kLabelHeight;
        int x = kMargin;
        for (int frame = 0; frame < layout.frames; ++frame) {
            // Starts a new row when the frame would reach into the right margin. At sheet width
            // 1760 the limit is 1748.
            if (x + w > sheetWidth - kMargin) {
                x = kMargin;
                y += h + kGap;
            }
            frames.push_back({layout.id, frame, x, y});
            x += w + kGap;
        }
        y += h + kMargin;
    }

    // The sheet itself has scale 100, so labels keep their size at every artwork scale while the
    // frames arrive as finished pixels.
    Canvas sheet(sheetWidth, y, Colour::rgb(72, 74, 78));
    for (const auto& [text, top] : labels)
        fonts.bold.draw(sheet, text, kMargin, top + 11.0f, 11.0f, Colour::rgb(240, 240, 236));
    for (const Placement& p : frames) {
        const BitmapSpec& layout = bitmapSpec(p.id);
        const int frameHeight = tyx::gui::scaled(layout.frameHeight, percent);
        // Frames are stacked top to bottom in the bitmap. The offset multiplies the scaled frame
        // height, so with 43 pixels frame 3 starts at row 129.
        const Canvas frame = artwork.bitmap(p.id)
                                 .crop(0, p.frame * frameHeight, tyx::gui::scaled(layout.width, percent), frameHeight)
                                 .enlarged(enlargementFor(layout, percent));
        sheet.draw(frame, p.x, p.y);
    }
    return sheet;
}
