// The list of rectangles drawn and not yet shown: joined only where they
// overlap or touch, never more than its room, and always covering every
// rectangle added.
#include "DirtyRectangles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tyx::test {
namespace {

using tyx::gui::DirtyRectangles;

std::vector<CRect> sorted(const DirtyRectangles& list)
{
    std::vector<CRect> out(list.begin(), list.end());
    std::sort(out.begin(), out.end(),
              [](const CRect& a, const CRect& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; });
    return out;
}

bool covers(const DirtyRectangles& list, const CRect& r)
{
    // Every pixel of r lies in one of the list's rectangles.
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (std::none_of(list.begin(), list.end(), [&](const CRect& a) { return a.pointInside(CPoint(x, y)); }))
                return false;
    return true;
}

TEST(DirtyRectanglesTest, JoinsOnlyRectanglesThatOverlapOrTouch)
{
    struct Case {
        const char* what;
        std::vector<CRect> added;
        std::vector<CRect> expected;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"one pixel gap", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        {"edge to edge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"below", {{0, 0, 10, 10}, {0, 10, 10, 20}}, {{0, 0, 10, 20}}},
        {"corner to corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"the same twice", {{3, 3, 9, 9}, {3, 3, 9, 9}}, {{3, 3, 9, 9}}},
        {"empty adds nothing", {{0, 0, 10, 10}, {50, 50, 50, 60}}, {{0, 0, 10, 10}}},
        // A bridge joins both sides, and the union then reaches a third.
        {"bridge and chain", {{0, 0, 10, 10}, {30, 0, 40, 10}, {10, 20, 30, 30}, {5, 5, 35, 20}}, {{0, 0, 40, 30}}},
    };
    for (const Case& c : cases) {
        DirtyRectangles list;
        for (const CRect& r : c.added)
            list.add(r);
        EXPECT_EQ(sorted(list), c.expected) << c.what;
    }
}

TEST(DirtyRectanglesTest, AFullListStillCoversEverythingAndJoinsTheNearest)
{
    DirtyRectangles list;
    std::vector<CRect> added;
    for (size_t i = 0; i < DirtyRectangles::kCapacity; ++i)
        added.push_back(CRect(static_cast<int32_t>(20 * i), 0, static_cast<int32_t>(20 * i + 10), 10));
    for (const CRect& r : added)
        list.add(r);
    ASSERT_EQ(list.size(), DirtyRectangles::kCapacity);
    // One more beside the last: it joins that one, not the first.
    const CRect extra(20 * DirtyRectangles::kCapacity - 8, 0, 20 * DirtyRectangles::kCapacity - 4, 10);
    list.add(extra);
    added.push_back(extra);
    EXPECT_EQ(list.size(), DirtyRectangles::kCapacity);
    EXPECT_EQ(sorted(list).front(), added.front());
    EXPECT_EQ(sorted(list).back(), CRect(added[DirtyRectangles::kCapacity - 1].left, 0, extra.right, 10));
    for (const CRect& r : added)
        EXPECT_TRUE(covers(list, r)) << r.left;
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.bounds(), CRect());
}

} // namespace
} // namespace tyx::test
