/*
 * Builds each shape from two things: a bounding box and a function that gives the signed distance
 * of a point to the outline. The factories work out their constants once and capture them by
 * value, so a shape stays valid after its arguments are gone. The box is not derived from the
 * function, so a new factory must supply one that encloses the whole area. minus() combines two
 * such functions into a third.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

Shape::Shape(float left, float top, float right, float bottom, Distance distance)
    : leftEdge(left), topEdge(top), rightEdge(right), bottomEdge(bottom), signedDistance(std::move(distance))
{}

Shape Shape::circle(float cx, float cy, float radius)
{
    return Shape(cx - radius, cy - radius, cx + radius, cy + radius,
                 [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; });
}

Shape Shape::ring(float cx, float cy, float innerRadius, float outerRadius)
{
    // A ring is a circle line of radius middle, thickened by half on both sides. Radii 1.0 and 2.6
    // give 1.8 and 0.8, so the centre measures 1.0 (outside) and a point 1.8 away measures -0.8.
    const float middle = (innerRadius + outerRadius) * 0.5f;
    const float half = (outerRadius - innerRadius) * 0.5f;
    return Shape(cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius,
                 [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - middle) - half; });
}

Shape Shape::roundRect(float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    // Half the size of the inner box that remains once the radius is taken off. The radius must
    // not exceed half the shorter side, or these go negative.
    const float hx = (right - left) * 0.5f - radius;
    const float hy = (bottom - top) * 0.5f - radius;
    return Shape(left, top, right, bottom, [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx;
        const float qy = std::fabs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The first term counts only beyond the inner box, the second only within it. For a square
        // of side 10 with radius 2, the centre gives 0 - 3 - 2 = -5, and a point 1 pixel right of
        // the edge's middle gives 3 + 0 - 2 = 1.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

Shape Shape::rect(float left, float top, float right, float bottom)
{
    return roundRect(left, top, right, bottom, 0.0f);
}

Shape Shape::line(float x0, float y0, float x1, float y1, float width)
{
    const float half = width * 0.5f;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // The floor avoids dividing by zero when both ends coincide; the line then becomes a round
    // dot.
    const float lengthSquared = std::max(dx * dx + dy * dy, 1e-9f);
    return Shape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
                 [=](float x, float y) {
                     // Position of the nearest point along the line; clamping it to the two ends
                     // is what makes the caps round.
                     const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0f, 1.0f);
                     return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - half;
                 });
}

Shape Shape::convex(std::vector<Point> points)
{
    // Reads the first point at once, so the list must not be empty.
    float left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        // Sums to twice the signed area; its sign tells which way round the points go.
        area += p.x * q.y - q.x * p.y;
    }
    // Orient the edges so that every edge normal points outwards.
    if (area < 0.0f) std::reverse(points.begin(), points.end());
    return Shape(left, top, right, bottom, [points](float x, float y) {
        float distance = -1e9f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            const Point& q = points[(i + 1) % points.size()];
            const float ex = q.x - p.x;
            const float ey = q.y - p.y;
            const float length = std::max(std::hypot(ex, ey), 1e-9f);
            // The largest distance to any edge line decides, which holds only for convex outlines.
            // Neighbouring points must differ, as an edge without length yields 0 and keeps the
            // result from going negative.
            distance = std::max(distance, ((x - p.x) * ey - (y - p.y) * ex) / length);
        }
        return distance;
    });
}

Shape Shape::minus(const Shape& other) const
{
    // Copied into locals so that the new shape does not depend on this object. Cutting never
    // enlarges an area, so the old box still fits.
    Distance self = signedDistance;
    Distance cut = other.signedDistance;
    return Shape(leftEdge, topEdge, rightEdge, bottomEdge,
                 [self, cut](float x, float y) { return std::max(self(x, y), -cut(x, y)); });
}
