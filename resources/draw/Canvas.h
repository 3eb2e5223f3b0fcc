// An RGB picture with float channels that shapes, text and other canvases are
// composited onto (source over). Pixel (x, y) covers x..x+1, y..y+1; its centre
// is at (x + 0.5, y + 0.5).
//
// A canvas has a scale in percent (100, 150, 200): shapes, paints and text are
// given in the units of the 100 % picture and drawn from their exact outlines
// at the scale (sharp at every size, anti-aliased across one real pixel), while
// pixels, crops and copies are in the canvas's own pixels.
#pragma once

#include "Colour.h"
#include "Paint.h"
#include "Shape.h"

#include <cstdint>
#include <vector>

class Canvas {
public:
    Canvas(int width, int height, const Colour& fill = Colour{});
    // width x height pixels (already at the scale) drawn at `percent`.
    Canvas(int width, int height, int percent, const Colour& fill = Colour{});
    // The picture of a width x height (100 %) bitmap at a scale: scaled(width) x scaled(height) pixels.
    static Canvas atScale(int width, int height, int percent, const Colour& fill = Colour{});

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    int percent() const { return scalePercent; }
    float scale() const { return scaleFactor; }
    // The canvas's size in 100 % units (its pixels over the scale).
    float unitWidth() const { return pixelWidth / scaleFactor; }
    float unitHeight() const { return pixelHeight / scaleFactor; }

    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, const Colour& colour);
    // Source-over of colour at coverage 0..1 (colour's own alpha applies too).
    void blend(int x, int y, const Colour& colour, float coverage);

    void fill(const Shape& shape, const Paint& paint);
    // Soft shadow or glow: the shape's edge spread over blur units.
    void fillSoft(const Shape& shape, const Paint& paint, float blur);

    // In pixels; the piece keeps the scale.
    Canvas crop(int left, int top, int width, int height) const;
    void draw(const Canvas& source, int left, int top);
    // Nearest-neighbour enlargement by a whole factor.
    Canvas enlarged(int factor) const;

    // 8-bit RGBA rows, top row first, alpha 255.
    std::vector<std::uint8_t> toRgba8() const;

private:
    void fillWith(const Shape& shape, const Paint& paint, float softness);

    int pixelWidth;
    int pixelHeight;
    int scalePercent = 100;
    float scaleFactor = 1.0f;
    std::vector<Colour> pixels;
};
