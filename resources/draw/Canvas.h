// An RGB picture with float channels that shapes, text and other canvases are
// composited onto (source over). Pixel (x, y) covers x..x+1, y..y+1; its centre
// is at (x + 0.5, y + 0.5).
#pragma once

#include "Colour.h"
#include "Paint.h"
#include "Shape.h"

#include <cstdint>
#include <vector>

class Canvas {
public:
    Canvas(int width, int height, const Colour& fill = Colour{});

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }

    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, const Colour& colour);
    // Source-over of colour at coverage 0..1 (colour's own alpha applies too).
    void blend(int x, int y, const Colour& colour, float coverage);

    void fill(const Shape& shape, const Paint& paint);
    // Soft shadow or glow: the shape's edge spread over blur pixels.
    void fillSoft(const Shape& shape, const Paint& paint, float blur);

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
    std::vector<Colour> pixels;
};
