/*
 * Builds gradients as functions of position; they capture their arguments by value, so the
 * caller's colours need not outlive the call.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

Paint Paint::linear(float x0, float y0, const Colour& c0, float x1, float y1, const Colour& c1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // The lower limit prevents 0 / 0: coinciding end points give c0 everywhere.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-9f);
    return Paint([=](float x, float y) {
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0f, 1.0f);
        return c0.mix(c1, t);
    });
}

Paint Paint::radial(float cx, float cy, float radius, const Colour& inner, const Colour& outer)
{
    return Paint([=](float x, float y) {
        const float t = std::clamp(std::hypot(x - cx, y - cy) / radius, 0.0f, 1.0f);
        return inner.mix(outer, t);
    });
}
