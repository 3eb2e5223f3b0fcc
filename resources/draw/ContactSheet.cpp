/*
 * Lays out each frame of each bitmap on one tall sheet, in table order under a caption. A first
 * pass only records positions, because the sheet's height is known once the last row is placed.
 * The second pass paints the captions and then cuts each frame out of its strip. Both passes take
 * the enlargement from the same function, so the space reserved matches the size drawn.
 */
#include "ContactSheet.h"

#include "BitmapTable.h"

#include <string>
#include <vector>

namespace {

constexpr int kMargin = 12;
constexpr int kGap = 3;
constexpr int kLabelHeight = 16;

// Small bitmaps are shown enlarged so that their pixels can be judged.
int scaleFor(const BitmapSpec& layout) { return layout.width <= 26 && layout.frameHeight <= 43 ? 2 : 1; }

struct Placement {
    int id;
    int frame;
    int x;
    int y;
};

} // namespace

Canvas ContactSheet::draw(const Artwork& artwork, const Fonts& fonts)
{
    // First lay everything out, then paint onto a sheet of the height needed.
    std::vector<Placement> frames;
    std::vector<std::pair<std::string, int>> labels;
    int y = kMargin;
    for (const BitmapSpec& layout : kBitmaps) {
        const int scale = scaleFor(layout);
        const int w = layout.width * scale;
        const int h = layout.frameHeight * scale;
        // The two escaped bytes are the UTF-8 multiplication sign; the space after them ends the
        // hex escape.
        labels.emplace_back(std::to_string(layout.id) + "  " + layout.name + "  (" + std::to_string(layout.width) +
                                " \xC3\x97 " + std::to_string(layout.height()) + ", " + std::to_string(layout.frames) +
                                (layout.frames == 1 ? " frame)" : " frames)"),
                            y);
        y += kLabelHeight;
        int x = kMargin;
        for (int frame = 0; frame < layout.frames; ++frame) {
            // Starts a new row when the frame would enter the right margin. Knob frames 35 pixels
            // wide advance by 38, so 45 fit in a row and 101 take three rows.
            if (x + w > kWidth - kMargin) {
                x = kMargin;
                y += h + kGap;
            }
            frames.push_back({layout.id, frame, x, y});
            x += w + kGap;
        }
        y += h + kMargin;
    }

    // After the last bitmap y already includes the bottom margin, so it is the full height.
    Canvas sheet(kWidth, y, Colour::rgb(72, 74, 78));
    for (const auto& [text, top] : labels)
        fonts.bold.draw(sheet, text, kMargin, top + 11.0f, 11.0f, Colour::rgb(240, 240, 236));
    for (const Placement& p : frames) {
        const BitmapSpec& layout = bitmapSpec(p.id);
        const Canvas frame = artwork.bitmap(p.id)
                                 .crop(0, p.frame * layout.frameHeight, layout.width, layout.frameHeight)
                                 .enlarged(scaleFor(layout));
        sheet.draw(frame, p.x, p.y);
    }
    return sheet;
}
