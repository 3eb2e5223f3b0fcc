// Draws every bitmap of the editor. Each frame of a control's bitmap starts as
// the piece of front panel behind the control, so all bitmaps are opaque.
#pragma once

#include "BitmapTable.h"
#include "Canvas.h"
#include "Fonts.h"

#include <functional>
#include <map>

class Artwork {
public:
    // Every bitmap drawn at a scale (100, 150, 200 %): scaled(width) x
    // scaled(frameHeight) x frames pixels each.
    Artwork(const Fonts& fonts, int percent);

    int percent() const { return scalePercent; }
    // Resource id -> picture, every id of the bitmap table.
    const std::map<int, Canvas>& bitmaps() const { return bitmapsById; }
    const Canvas& bitmap(int id) const { return bitmapsById.at(id); }

private:
    using FramePainter = std::function<void(Canvas& frame, int index)>;

    Canvas filmStrip(const BitmapSpec& layout, const FramePainter& paint) const;
    void paintControl(const BitmapSpec& layout, Canvas& frame, int index) const;

    int scalePercent;
    Canvas frontPanel;
    std::map<int, Canvas> bitmapsById;
};
