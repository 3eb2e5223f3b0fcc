// What a filled shape is painted with: a colour for each point.
#pragma once

#include "Colour.h"

#include <functional>

class Paint {
public:
    using Source = std::function<Colour(float x, float y)>;

    explicit Paint(Source colourAt) : source(std::move(colourAt)) {}
    Paint(const Colour& colour) : source([colour](float, float) { return colour; }) {}

    // Colour c0 at (x0, y0) to c1 at (x1, y1), constant across the axis.
    static Paint linear(float x0, float y0, const Colour& c0, float x1, float y1, const Colour& c1);
    // Colour inner at the centre to outer at radius and beyond.
    static Paint radial(float cx, float cy, float radius, const Colour& inner, const Colour& outer);

    Colour at(float x, float y) const { return source(x, y); }

private:
    Source source;
};
