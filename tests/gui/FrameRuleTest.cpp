// Which frame of a film strip each control shows, at the edges where the
// editor's bitmaps depend on it, and that the drawn pixels come from that
// frame.
#include "CAnimKnob.h"
#include "CHorizontalSwitch.h"
#include "CKickButton.h"
#include "CMovieBitmap.h"
#include "GuiTestSupport.h"

#include <cmath>
#include <limits>

namespace tyx::test {
namespace {

// Checks at which values each film-strip control steps to its next frame. CAnimKnob keeps a frame
// until the value reaches the next frame's fraction, while CMovieBitmap and CHorizontalSwitch
// round to the nearest one. The first tests ask frameIndex() of controls that have no bitmap; the
// last one hangs four controls on one strip, lets the editor idle and reads the frame numbers back
// from the screen.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The nearest smaller float, for an x above -1; a frame rule with a tolerance at the borders would
// fail against it.
float below(float x) { return std::nextafter(x, -1.0f); }

TEST(FilmStrip, EveryFrameStartsExactlyAtItsFraction)
{
    for (int32_t frames : {2, 8, 12, 21, 101}) {
        CAnimKnob knob(CRect(0, 0, 10, 10), nullptr, 0, frames, 10, nullptr);
        const int32_t last = frames - 1;
        // Frame k starts at k / last, for example 3 / 7 with 8 frames; k starts at 1 because frame
        // 0 has no frame before it.
        for (int32_t k = 1; k <= last; ++k) {
            const float start = static_cast<float>(k) / static_cast<float>(last);
            knob.setValue(start);
            EXPECT_EQ(knob.frameIndex(), k) << frames << " frames, value " << start;
            knob.setValue(below(start));
            EXPECT_EQ(knob.frameIndex(), k - 1) << frames << " frames, just below " << start;
        }
    }
}

TEST(FilmStrip, EdgesAndOutOfRangeValues)
{
    // With 101 frames 0.0099 * 100 = 0.99 still shows frame 0; values outside the range stop at
    // the end frames, and NaN shows frame 0.
    struct Case {
        float value;
        int32_t frame;
    } cases[] = {{0.0f, 0},  {-0.5f, 0},      {kNaN, 0},   {0.0099f, 0}, {0.01f, 1},
                 {0.5f, 50}, {0.999999f, 99}, {1.0f, 100}, {1.5f, 100}};
    CAnimKnob knob(CRect(0, 0, 35, 35), nullptr, 0, 101, 35, nullptr);
    for (const Case& c : cases) {
        knob.setValue(c.value);
        EXPECT_EQ(knob.frameIndex(), c.frame) << c.value;
    }
}

TEST(FilmStrip, FollowsTheRangeOfTheControl)
{
    CAnimKnob knob(CRect(0, 0, 10, 10), nullptr, 0, 5, 10, nullptr);
    // The value's place in the range counts, not the value itself: 0 lies at (0 + 1) / 2 = 0.5,
    // which times 4 gives frame 2; 0.999 gives 3.998 and so frame 3.
    knob.setMin(-1.0f);
    knob.setMax(1.0f);
    knob.setValue(-1.0f);
    EXPECT_EQ(knob.frameIndex(), 0);
    knob.setValue(0.0f);
    EXPECT_EQ(knob.frameIndex(), 2);
    knob.setValue(0.999f);
    EXPECT_EQ(knob.frameIndex(), 3);
    knob.setValue(1.0f);
    EXPECT_EQ(knob.frameIndex(), 4);
}

TEST(MovieBitmap, RoundsToTheNearestFrame)
{
    // A half goes up: 1/40 of 20 steps is 0.5 and shows frame 1, while 0.0249 gives 0.498 and
    // frame 0. The 0.749 case gives 14.98 and frame 15, where a CAnimKnob would show 14.
    struct Case {
        int32_t frames;
        float value;
        int32_t frame;
    } cases[] = {
        {12, 0.0f, 0},     {12, 10.0f / 11.0f, 10}, {12, 1.0f, 11},      {12, 2.0f, 11},
        {12, -0.5f, 0},    {12, kNaN, 0},           {2, 0.5f, 1},        {2, 0.49f, 0},
        {21, 0.749f, 15},  {21, 1.0f / 40.0f, 1},   {21, 0.0249f, 0},    {101, 0.5f, 50},
        {101, 0.0051f, 1}, {101, 0.0049f, 0},       {8, 3.0f / 7.0f, 3},
    };
    for (const Case& c : cases) {
        CMovieBitmap movie(CRect(0, 0, 10, 10), nullptr, 0, c.frames, 10, nullptr);
        movie.setValue(c.value);
        EXPECT_EQ(movie.frameIndex(), c.frame) << c.frames << " frames, value " << c.value;
    }
    // Every digit d/11 of a 12-frame display shows frame d.
    CMovieBitmap digit(CRect(0, 0, 14, 20), nullptr, 0, 12, 20, nullptr);
    for (int32_t d = 0; d < 12; ++d) {
        digit.setValue(static_cast<float>(d) / 11.0f);
        EXPECT_EQ(digit.frameIndex(), d);
    }
}

TEST(HorizontalSwitch, FrameIsHalfRoundedPosition)
{
    CHorizontalSwitch twoWay(CRect(0, 0, 15, 10), nullptr, 15, 2, 10, 2, nullptr);
    struct Case {
        float value;
        int32_t frame;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.0f, 1}, {3.0f, 1}, {-1.0f, 0}};
    for (const Case& c : cases) {
        twoWay.setValue(c.value);
        EXPECT_EQ(twoWay.frameIndex(), c.frame) << c.value;
    }
    EXPECT_EQ(twoWay.getDefaultValue(), 0.0f);
}

// Each control draws the frame it selects: the pixel colour of a strip
// frame encodes its number.
class FrameDrawing : public GuiTest {};

TEST_F(FrameDrawing, ControlsDrawTheSelectedFrame)
{
    CBitmap* strip = makeStrip(10, 10, 101);
    auto* knob = new CAnimKnob(CRect(0, 0, 10, 10), nullptr, 0, 101, 10, strip);
    auto* movie = new CMovieBitmap(CRect(20, 0, 30, 10), nullptr, 0, 101, 10, strip);
    auto* kick = new CKickButton(CRect(40, 0, 50, 10), nullptr, 0, 10, strip);
    auto* sideways = new CHorizontalSwitch(CRect(60, 0, 70, 10), nullptr, 0, 101, 10, 101, strip);
    // Gives up the creator's reference; the controls have to hold their own, since they draw the
    // strip later.
    strip->forget();
    for (CView* view : {static_cast<CView*>(knob), static_cast<CView*>(movie), static_cast<CView*>(kick),
                        static_cast<CView*>(sideways)})
        frame->addView(view);

    // 0.016 tells the rules apart: 1.6 is cut to frame 1 by the knob and rounded to 2 by the movie
    // and the switch, while the kick button shows just frames 0 and 1 here.
    struct Case {
        float value;
        int32_t knob, movie, kick, sideways;
    } cases[] = {{0.0f, 0, 0, 0, 0}, {0.016f, 1, 2, 1, 2}, {0.67f, 67, 67, 1, 67}, {1.0f, 100, 100, 1, 100}};
    for (const Case& c : cases) {
        for (CControl* control : {static_cast<CControl*>(knob), static_cast<CControl*>(movie),
                                  static_cast<CControl*>(kick), static_cast<CControl*>(sideways)})
            control->setValue(c.value);
        editor.idle();
        const auto& screen = headless->screen();
        EXPECT_EQ(stripFrameAt(screen, 5, 5), c.knob) << c.value;
        EXPECT_EQ(stripFrameAt(screen, 25, 5), c.movie) << c.value;
        EXPECT_EQ(stripFrameAt(screen, 45, 5), c.kick) << c.value;
        EXPECT_EQ(stripFrameAt(screen, 65, 5), c.sideways) << c.value;
    }
}

} // namespace
} // namespace tyx::test
