// The artwork at 150 % and 200 %: every bitmap at the size the panel places
// it (scaled width, each frame scaled frame height), cut from the panel where
// its control sits at that scale, the same picture as at 100 % when brought
// back to that size, and at 200 % sharper than any enlargement of the 100 %
// picture could be.
#include "ArtworkImage.h"
#include "BitmapTable.h"
#include "Scale.h"
#include "ScaledPicture.h"

#include <gtest/gtest.h>

#include <string>

using tyx::gui::scaled;
using tyx::test::RgbPicture;

namespace {

constexpr int kLargerScales[] = {150, 200};

// One frame of a bitmap at a scale, as the panel shows it.
RgbPicture frameOf(const Image& image, const BitmapSpec& bitmap, int percent, int frame)
{
    const int frameHeight = scaled(bitmap.frameHeight, percent);
    return tyx::test::rgbPicture(image.rgba.data(), image.width, 0, frame * frameHeight, scaled(bitmap.width, percent),
                                 frameHeight);
}

} // namespace

TEST(ScaledArtwork, EveryBitmapHasTheScaledSizeAndIsOpaque)
{
    for (const int percent : kLargerScales) {
        for (const BitmapSpec& bitmap : kBitmaps) {
            SCOPED_TRACE("bitmap " + std::to_string(bitmap.id) + " at " + std::to_string(percent) + " %");
            const Image image = loadBitmap(bitmap.id, percent);
            ASSERT_FALSE(image.rgba.empty()) << "missing or unreadable";
            EXPECT_EQ(image.width, scaled(bitmap.width, percent));
            EXPECT_EQ(image.height, scaled(bitmap.frameHeight, percent) * bitmap.frames) << "frames of scaled height";
            bool opaque = true;
            for (std::size_t i = 3; i < image.rgba.size(); i += 4)
                opaque = opaque && image.rgba[i] == 255;
            EXPECT_TRUE(opaque);
        }
    }
    // The panel's sizes the hosts are told.
    const struct {
        int percent, width, height;
    } panels[] = {{150, 1305, 152}, {200, 1740, 202}};
    for (const auto& panel : panels)
        for (const int id : {128, 129}) {
            const Image image = loadBitmap(id, panel.percent);
            EXPECT_EQ(image.width, panel.width) << id << " at " << panel.percent;
            EXPECT_EQ(image.height, panel.height) << id << " at " << panel.percent;
        }
}

// As at 100 %: the rest frame's border shows the panel's own pixels where the
// control sits at the scale (its scaled corner), so it is seamless there.
TEST(ScaledArtwork, ControlFramesCarryThePanelBehindTheirControl)
{
    for (const int percent : kLargerScales) {
        const Image panel = loadBitmap(128, percent);
        ASSERT_FALSE(panel.rgba.empty());
        for (const BitmapSpec& bitmap : kBitmaps) {
            if (bitmap.id == 128 || bitmap.id == 129) continue;
            SCOPED_TRACE("bitmap " + std::to_string(bitmap.id) + " at " + std::to_string(percent) + " %");
            const Image image = loadBitmap(bitmap.id, percent);
            const int width = scaled(bitmap.width, percent);
            const int height = scaled(bitmap.frameHeight, percent);
            const int left = scaled(bitmap.left, percent);
            const int top = scaled(bitmap.top, percent);
            ASSERT_EQ(image.width, width);
            int same = 0;
            int border = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    if (x != 0 && y != 0 && x != width - 1 && y != height - 1) continue;
                    ++border;
                    same += std::equal(image.at(x, y), image.at(x, y) + 3, panel.at(left + x, top + y));
                }
            EXPECT_GE(same * 4, border) << same << " of " << border << " border pixels match the panel";
        }
    }
}

// Every frame of every bitmap, box-filtered back to 100 %, matches the 100 %
// frame over every 8 x 8 block. Drawn from the same outlines, the larger
// pictures differ only by their sharper edges, text and brushing (worst
// block 19.8 at 150 %, 13.8 at 200 %); a knob drawn one unit aside, a
// caption one unit aside, a screw left out, half a cross left out or the
// digits' segments a unit low make some block differ by 33 to 66. (A one-unit
// shift of the dim 7-pixel labels stays under the tolerance.)
TEST(ScaledArtwork, EachFrameBroughtBackTo100MatchesThe100Picture)
{
    const struct {
        int percent;
        float tolerance;
    } scales[] = {{150, 28.0f}, {200, 24.0f}};
    for (const auto& scale : scales) {
        for (const BitmapSpec& bitmap : kBitmaps) {
            const Image small = loadBitmap(bitmap.id);
            const Image big = loadBitmap(bitmap.id, scale.percent);
            ASSERT_FALSE(small.rgba.empty() || big.rgba.empty()) << bitmap.id;
            float worst = 0.0f;
            int worstFrame = 0;
            for (int frame = 0; frame < bitmap.frames; ++frame) {
                const RgbPicture back = tyx::test::boxedDown(frameOf(big, bitmap, scale.percent, frame), scale.percent,
                                                             bitmap.width, bitmap.frameHeight);
                const float difference = tyx::test::worstBlockDifference(back, frameOf(small, bitmap, 100, frame), 8);
                if (difference > worst) worst = difference, worstFrame = frame;
            }
            EXPECT_LT(worst, scale.tolerance)
                << "bitmap " << bitmap.id << " at " << scale.percent << " %, frame " << worstFrame;
        }
    }
}

// The 200 % picture's own detail (what differs inside each of its 2 x 2
// squares) where it has text and edges: captions, knob skirts, the logo, the
// strip's icons. An enlargement of the 100 % picture has none (by repeated
// pixels) or little (smoothly).
TEST(ScaledArtwork, The200PictureHoldsDetailAnEnlargementLacks)
{
    struct Region {
        int id, frame, left, top, width, height; // in 100 % pixels of the frame
        const char* what;
    };
    const Region regions[] = {
        {128, 0, 109, 12, 45, 10, "caption INPUT"},
        {128, 0, 806, 15, 62, 25, "logo"},
        {128, 0, 500, 62, 100, 12, "small print under the display"},
        {129, 0, 380, 38, 245, 30, "credits"},
        {131, 50, 0, 0, 35, 35, "knob"},
        {140, 8, 0, 0, 14, 20, "digit 8"},
        {998, 1, 0, 0, 25, 14, "diskette icon"},
    };
    for (const Region& r : regions) {
        const BitmapSpec& bitmap = bitmapSpec(r.id);
        const Image small = loadBitmap(r.id);
        const Image big = loadBitmap(r.id, 200);
        const RgbPicture detailed =
            tyx::test::rgbPicture(big.rgba.data(), big.width, 2 * r.left, 2 * (r.frame * bitmap.frameHeight + r.top),
                                  2 * r.width, 2 * r.height);
        const RgbPicture enlarged = tyx::test::enlargedSmoothly(tyx::test::rgbPicture(
            small.rgba.data(), small.width, r.left, r.frame * bitmap.frameHeight + r.top, r.width, r.height));
        // 3.4 (the digit) to 24 times as much here; an enlargement by repeated
        // pixels has none.
        EXPECT_GT(tyx::test::detailBeyondPairs(detailed), 2.0f * tyx::test::detailBeyondPairs(enlarged)) << r.what;
    }
}
