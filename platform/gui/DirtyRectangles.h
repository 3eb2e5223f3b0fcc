// The parts of a window drawn and not yet shown: a short list of
// rectangles, two of them merged into their union only when they overlap or
// touch, so that changes far apart (the meter and the display) are sent as
// two small pictures instead of one that spans everything between them.
// Fixed room, no allocation: when the list is full, a new rectangle joins
// the one whose union with it grows least.
#pragma once

#include "CRect.h"

#include <array>
#include <cstddef>

namespace tyx::gui {

class DirtyRectangles {
public:
    static constexpr size_t kCapacity = 8;

    // Adds `area` (an empty one adds nothing).
    void add(const CRect& area);
    void clear() { count = 0; }
    bool isEmpty() const { return count == 0; }
    size_t size() const { return count; }
    const CRect* begin() const { return rects.data(); }
    const CRect* end() const { return rects.data() + count; }
    const CRect& operator[](size_t i) const { return rects[i]; }
    // The smallest rectangle holding them all.
    CRect bounds() const;

    // Whether the two share a point or an edge (half-open rectangles that
    // meet without a gap).
    static bool overlapOrTouch(const CRect& a, const CRect& b);

private:
    void removeAt(size_t i);
    size_t closest(const CRect& area) const;

    std::array<CRect, kCapacity> rects{};
    size_t count = 0;
};

} // namespace tyx::gui
