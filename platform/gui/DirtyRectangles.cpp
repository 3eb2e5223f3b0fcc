#include "DirtyRectangles.h"

#include <cstdint>

namespace tyx::gui {
namespace {

int64_t areaOf(const CRect& r) { return static_cast<int64_t>(r.width()) * r.height(); }

} // namespace

bool DirtyRectangles::overlapOrTouch(const CRect& a, const CRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void DirtyRectangles::add(const CRect& area)
{
    if (area.isEmpty()) return;
    CRect merged = area;
    // A union may reach further ones: take in every rectangle it meets until
    // none is left that it overlaps or touches.
    for (size_t i = 0; i < count;) {
        if (overlapOrTouch(rects[i], merged)) {
            merged = merged.unite(rects[i]);
            removeAt(i);
            i = 0;
        } else {
            ++i;
        }
    }
    if (count == kCapacity) {
        const size_t joined = closest(merged);
        merged = merged.unite(rects[joined]);
        removeAt(joined);
        add(merged); // the larger rectangle may now meet others
        return;
    }
    rects[count++] = merged;
}

CRect DirtyRectangles::bounds() const
{
    CRect all;
    for (const CRect& r : *this)
        all = all.unite(r);
    return all;
}

void DirtyRectangles::removeAt(size_t i)
{
    for (size_t j = i + 1; j < count; ++j)
        rects[j - 1] = rects[j];
    --count;
}

size_t DirtyRectangles::closest(const CRect& area) const
{
    size_t best = 0;
    int64_t bestGrowth = INT64_MAX;
    for (size_t i = 0; i < count; ++i) {
        const int64_t growth = areaOf(area.unite(rects[i])) - areaOf(rects[i]) - areaOf(area);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    return best;
}

} // namespace tyx::gui
