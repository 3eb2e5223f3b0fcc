// An area to fill, described by its signed distance in pixels (negative inside)
// and a bounding box; the canvas turns the distance into anti-aliased coverage.
#pragma once

#include <functional>
#include <vector>

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

class Shape {
public:
    using Distance = std::function<float(float x, float y)>;

    Shape(float left, float top, float right, float bottom, Distance distance);

    static Shape circle(float cx, float cy, float radius);
    static Shape ring(float cx, float cy, float innerRadius, float outerRadius);
    static Shape roundRect(float left, float top, float right, float bottom, float radius);
    static Shape rect(float left, float top, float right, float bottom);
    // A line from (x0, y0) to (x1, y1) with round caps, width in pixels.
    static Shape line(float x0, float y0, float x1, float y1, float width);
    // A convex polygon; the points go round in either direction.
    static Shape convex(std::vector<Point> points);

    // Parts of this shape that lie outside other.
    Shape minus(const Shape& other) const;

    float distance(float x, float y) const { return signedDistance(x, y); }
    float left() const { return leftEdge; }
    float top() const { return topEdge; }
    float right() const { return rightEdge; }
    float bottom() const { return bottomEdge; }

private:
    float leftEdge;
    float topEdge;
    float rightEdge;
    float bottomEdge;
    Distance signedDistance;
};
