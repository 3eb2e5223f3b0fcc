// The accelerated drag of the invisible slider and the knob's linear mode,
// read poll by poll: the weighted step and its power, the accumulator's
// truncation toward zero, the scale with and without Shift, the
// coefficient change during a drag without a jump, the bound at both ends,
// and the notifications and host edit bracket around it.
#include "AcceleratedDrag.h"
#include "CAnimKnob2.h"
#include "CInvisibleSlider.h"
#include "ControlsTestSupport.h"

#include <cmath>

namespace tyx::test {
namespace {

constexpr int32_t kSliderTag = 30;

class DragTest : public ControlsTest {
protected:
    DragTest() { slider = add(new CInvisibleSlider(CRect(0, 0, 200, 100), &listener, kSliderTag)); }

    // Drags the slider from (h, v) through `steps` (the last one releases)
    // and returns its value after each poll: [0] is the entry value, [k]
    // the value after poll k.
    std::vector<float> drag(float entry, int32_t h, int32_t v, int32_t buttons, const std::vector<PointerState>& steps)
    {
        slider->setValue(entry);
        slider->setDirty(false);
        headless->watched = slider;
        headless->trace.clear();
        click(h, v, buttons, steps);
        return headless->trace;
    }

    // How far the accumulator moved from the click's h at each poll, read
    // back from the value: value = entry + (A - h) / 2 * range / units.
    static std::vector<long> accumulatorTravel(const std::vector<float>& trace, float entry, float units)
    {
        std::vector<long> out;
        for (size_t k = 2; k < trace.size(); ++k)
            out.push_back(std::lround((trace[k] - entry) * 2.0f * units));
        return out;
    }

    CInvisibleSlider* slider;
};

// `polls` rounds of (dh, dv) each, then the release where the last one ended.
std::vector<PointerState> strokes(int32_t h, int32_t v, int32_t dh, int32_t dv, int polls, int32_t buttons)
{
    std::vector<PointerState> out = moves(h, v, dh, dv, polls, buttons);
    out.push_back({out.back().where, 0});
    return out;
}

TEST_F(DragTest, EachPollAddsTheWeightedStepToThePowerOneFourTruncatedTowardZero)
{
    struct Case {
        const char* what;
        int32_t clickH, dh, dv;
        std::vector<long> travel; // A - click h after the polls with movement
    } cases[] = {
        // s = 2, a = 2.639: +2 per poll while A is positive.
        {"up one pixel", 50, 0, -1, {2, 4, 6, 8, 10, 12}},
        // s = -2, a = -2.639: 47.361 truncates to 47, -3 per poll.
        {"down one pixel", 50, 0, 1, {-3, -6, -9, -12, -15, -18}},
        // Below zero truncation goes up: -1.639 becomes -1, so -2 per poll.
        {"down one pixel from h = 1", 1, 0, 1, {-2, -4, -6, -8, -10, -12}},
        // 3 -> 0.361 -> 0 -> -2.639 -> -2: three, then two per poll.
        {"down one pixel across zero", 3, 0, 1, {-3, -5, -7, -9, -11, -13}},
        // A horizontal pixel counts once: s = 1, a = 1.
        {"right one pixel", 50, 1, 0, {1, 2, 3, 4, 5, 6}},
        {"left one pixel", 50, -1, 0, {-1, -2, -3, -4, -5, -6}},
        // s = 4, a = 6.964: fast movement counts for more than its pixels.
        {"up two pixels", 50, 0, -2, {6, 12, 18, 24, 30, 36}},
        // s = 3, a = 4.656.
        {"up one, right one", 50, 1, -1, {4, 8, 12, 16, 20, 24}},
        // s = 2 - 2 = 0.
        {"up one, left two", 50, -2, -1, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto trace = drag(0.5f, c.clickH, 50, kLButton, strokes(c.clickH, 50, c.dh, c.dv, 6, kLButton));
        ASSERT_EQ(trace.size(), 8u) << c.what << ": the start, a poll without movement, six with";
        EXPECT_EQ(trace[1], 0.5f) << c.what << ": the first poll sees no movement";
        EXPECT_EQ(accumulatorTravel(trace, 0.5f, 1000.0f), c.travel) << c.what;
    }
}

TEST_F(DragTest, TheWholeRangeTakesTwoThousandUnitsOrEightThousandWithShiftAtTheClick)
{
    struct Case {
        int32_t buttons;
        int polls; // upward one-pixel polls (2 units each) for the whole range
    } cases[] = {{kLButton, 1000}, {kLButton | kShift, 4000}};
    for (const Case& c : cases) {
        const auto trace = drag(0.0f, 100, 50, c.buttons, strokes(100, 50, 0, -1, c.polls + 5, c.buttons));
        const auto at = [&](int unitsOfTwo) { return trace[static_cast<size_t>(unitsOfTwo) + 1]; };
        EXPECT_NEAR(at(c.polls / 2), 0.5f, 1e-5f) << c.buttons;
        EXPECT_NEAR(at(c.polls - 1), 1.0f - 1.0f / static_cast<float>(c.polls), 1e-6f) << c.buttons;
        EXPECT_NEAR(at(c.polls), 1.0f, 1e-6f) << c.buttons;
        EXPECT_EQ(at(c.polls + 1), 1.0f) << c.buttons << ": held at the maximum";
        EXPECT_EQ(slider->getValue(), 1.0f);
    }
}

TEST_F(DragTest, HoldingStillLeavesTheValueAndNotifiesOnceAfterBeginEdit)
{
    for (int32_t buttons : {int32_t{kLButton}, kLButton | kShift, kLButton | kAlt}) {
        listener.notifications.clear();
        host.calls.clear();
        std::vector<PointerState> still(6, PointerState{CPoint(80, 40), buttons});
        still.push_back({CPoint(80, 40), 0});
        drag(0.3f, 80, 40, buttons, still);
        EXPECT_EQ(slider->getValue(), 0.3f) << buttons;
        ASSERT_EQ(listener.notifications.size(), 1u) << buttons;
        EXPECT_EQ(listener.notifications[0].value, 0.3f);
        EXPECT_EQ(listener.notifications[0].tag, kSliderTag);
        EXPECT_EQ(listener.notifications[0].editCallsBefore, 1u) << "told after beginEdit";
        EXPECT_EQ(edits(), bracket(kSliderTag)) << buttons;
    }
}

TEST_F(DragTest, ModifierChangesDuringTheDragChangeTheScaleWithoutAJump)
{
    // One pixel up per poll (2 units, 1 unit of distance). The state read at
    // a poll is the one scripted one poll before the movement it applies, and
    // the poll where the state changes still moves at the old scale.
    constexpr float k1000 = 1.0f / 1000.0f, k4000 = 1.0f / 4000.0f, k5000 = 1.0f / 5000.0f;
    struct Case {
        const char* what;
        int32_t atClick, second, third; // state for scripted rounds 0-4, 5-9, 10-14
        float first, middle, last;      // value step per poll in the three stretches
    } cases[] = {
        {"Shift pressed, then released", kLButton, kLButton | kShift, kLButton, k1000, k5000, k1000},
        {"Shift at the click, released, pressed again", kLButton | kShift, kLButton, kLButton | kShift, k4000, k1000,
         k5000},
        {"Alt pressed with Shift held", kLButton | kShift, kLButton | kShift | kAlt, kLButton | kShift | kAlt, k4000,
         k5000, k5000},
    };
    for (const Case& c : cases) {
        std::vector<PointerState> steps;
        int32_t v = 50;
        for (int i = 0; i < 15; ++i)
            steps.push_back({CPoint(100, --v), i < 5 ? c.atClick : i < 10 ? c.second : c.third});
        steps.push_back({CPoint(100, v), 0});
        const auto trace = drag(0.5f, 100, 50, c.atClick, steps);
        ASSERT_EQ(trace.size(), 17u) << c.what;
        for (size_t k = 2; k <= 16; ++k) {
            const float expected = k <= 6 ? c.first : k <= 11 ? c.middle : c.last;
            EXPECT_NEAR(trace[k] - trace[k - 1], expected, 2e-7f) << c.what << ", poll " << k;
        }
    }
}

TEST_F(DragTest, PastEitherEndTheValueHoldsUntilTheOvershootIsUndone)
{
    struct Case {
        const char* what;
        float entry;
        int32_t firstDv; // per poll, then the opposite way
        int outPolls, backPolls;
        float end;         // where it is held
        int firstHeldPoll; // the first poll at the end
        int lastHeldPoll;  // the last poll at the end after turning back
        float firstValueBack;
    } cases[] = {
        // Up: +2 units per poll, held from 22 units (1.0005); back down
        // -3 per poll: 37, 34, 31, 28, 25, 22 still held, 19 gives 0.999.
        {"maximum", 0.9895f, -1, 20, 10, 1.0f, 12, 27, 0.999f},
        // Down: -3 per poll, held from -24 (-0.0005); back up +2 per poll:
        // -28, -26, -24 still held, -22 gives 0.0005.
        {"minimum", 0.0115f, 1, 10, 10, 0.0f, 9, 14, 0.0005f},
    };
    for (const Case& c : cases) {
        std::vector<PointerState> steps = moves(100, 50, 0, c.firstDv, c.outPolls, kLButton);
        append(steps, moves(100, steps.back().where.v, 0, -c.firstDv, c.backPolls, kLButton));
        steps.push_back({steps.back().where, 0});
        const auto trace = drag(c.entry, 100, 50, kLButton, steps);
        for (size_t k = 0; k < trace.size(); ++k) {
            EXPECT_GE(trace[k], 0.0f);
            EXPECT_LE(trace[k], 1.0f);
            const bool held = k >= static_cast<size_t>(c.firstHeldPoll) && k <= static_cast<size_t>(c.lastHeldPoll);
            EXPECT_EQ(trace[k] == c.end, held) << c.what << ", poll " << k << ": " << trace[k];
        }
        EXPECT_NEAR(trace[static_cast<size_t>(c.lastHeldPoll) + 1], c.firstValueBack, 1e-6f) << c.what;
    }
}

TEST_F(DragTest, TheKnobsLinearModeIsTheSameDrag)
{
    auto* knob = add(new CAnimKnob2(CRect(10, 10, 46, 46), &listener, 6, 101, 36, nullptr));
    knob->setValue(0.5f);
    knob->setDirty(false);
    headless->watched = knob;
    click(28, 28, kLButton, strokes(28, 28, 0, -1, 4, kLButton));
    EXPECT_EQ(accumulatorTravel(headless->trace, 0.5f, 1000.0f), (std::vector<long>{2, 4, 6, 8}));
    EXPECT_EQ(edits(), bracket(6));
}

TEST(AcceleratedDragFigures, StepPowerAndTruncation)
{
    EXPECT_FLOAT_EQ(AcceleratedDrag::acceleration(CPoint(0, 1), CPoint(0, 0)), 2.6390158f);
    EXPECT_FLOAT_EQ(AcceleratedDrag::acceleration(CPoint(0, 0), CPoint(0, 1)), -2.6390158f);
    EXPECT_EQ(AcceleratedDrag::acceleration(CPoint(5, 5), CPoint(5, 5)), 0.0f);
    EXPECT_EQ(AcceleratedDrag::accumulate(0, -0.9f), 0);
    EXPECT_EQ(AcceleratedDrag::accumulate(-5, 2.639f), -2);
    EXPECT_EQ(AcceleratedDrag::accumulate(5, -2.639f), 2);
    // A wild pointer jump saturates instead of wrapping into the other end.
    EXPECT_EQ(AcceleratedDrag::accumulate(INT32_MAX - 10, 1.0e10f), INT32_MAX);
    EXPECT_EQ(AcceleratedDrag::accumulate(INT32_MIN + 10, -1.0e10f), INT32_MIN);
}

} // namespace
} // namespace tyx::test
