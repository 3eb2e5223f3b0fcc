// A rectangle in frame coordinates. Half-open: left and top belong to it,
// right and bottom do not, so width = right - left. An empty rectangle has
// right <= left or bottom <= top.
#pragma once

#include "CPoint.h"

#include <algorithm>
#include <cstdint>

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {}

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    constexpr CRect& offset(int32_t dh, int32_t dv)
    {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
        return *this;
    }
    constexpr CRect& moveTo(int32_t h, int32_t v) { return offset(h - left, v - top); }

    // Left and top edges inside, right and bottom edges outside.
    constexpr bool pointInside(const CPoint& p) const
    {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    constexpr bool rectOverlap(const CRect& r) const
    {
        return !isEmpty() && !r.isEmpty() && left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }
    // The common part; empty when they do not overlap.
    constexpr CRect intersection(const CRect& r) const
    {
        CRect out(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
        return out.isEmpty() ? CRect() : out;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr CRect unite(const CRect& r) const
    {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        return CRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                     std::max(bottom, r.bottom));
    }
    constexpr bool operator==(const CRect&) const = default;
};
