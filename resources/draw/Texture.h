// Surface finishes: deterministic noise (an integer hash, the same on every run)
// and the brushed dark metal of the panels.
#pragma once

#include "Canvas.h"

#include <cstdint>

class Texture {
public:
    // A value in -1..1 that depends only on the arguments.
    static float noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed);

    // Horizontally brushed metal over the rectangle (100 % units), base colour lightened at
    // the top and darkened at the bottom by `shade` (0..1).
    static void brushedMetal(Canvas& canvas, int left, int top, int right, int bottom, const Colour& base, float shade,
                             std::uint32_t seed);

    // A screw head with a cross slot, turned by `angle` radians.
    static void screw(Canvas& canvas, float cx, float cy, float radius, float angle);

    // A one-pixel engraved line: dark groove with a light lower-right edge.
    static void engraveHorizontal(Canvas& canvas, float left, float right, float y);
    static void engraveVertical(Canvas& canvas, float x, float top, float bottom);
};
