// The knob's own gestures: Control + left click alone for the default
// value, the choice between the accelerated drag and the circular mode
// (knob mode and Alt), the circular mode's angle mapping relative to the
// knob and its rule at the gap between the end positions.
#include "CAnimKnob2.h"
#include "CKnob.h"
#include "ControlsTestSupport.h"

#include <string>

namespace tyx::test {
namespace {

constexpr int32_t kTag = 10;
// A 36 x 36 knob at (10, 10): its centre is (28, 28), the top of its
// circle (28, 10) has the middle value.
constexpr CRect kKnobRect(10, 10, 46, 46);

class KnobTest : public ControlsTest {
protected:
    KnobTest() { knob = add(new CAnimKnob2(kKnobRect, &listener, kTag, 101, 36, nullptr)); }

    void start(float value, float defaultValue = 0.5f)
    {
        knob->setValue(value);
        knob->setDefaultValue(defaultValue);
        knob->setDirty(false);
        listener.notifications.clear();
        host.calls.clear();
        headless->watched = knob;
        headless->trace.clear();
    }
    // A point given relative to the knob's top-left corner.
    static CPoint at(int32_t h, int32_t v) { return CPoint(kKnobRect.left + h, kKnobRect.top + v); }

    CAnimKnob2* knob;
};

TEST_F(KnobTest, ControlClickAloneSetsTheDefaultValueWithoutAnEditBracket)
{
    struct Case {
        int32_t buttons;
        float value, defaultValue;
        bool setsDefault;
    } cases[] = {
        {kLButton | kControl, 0.3f, 0.5f, true},           {kLButton | kControl, 0.7f, 0.0f, true},
        {kLButton | kControl, 0.5f, 0.5f, true}, // already there: nobody is told
        {kLButton | kControl | kShift, 0.3f, 0.5f, false}, {kLButton | kControl | kMButton, 0.3f, 0.5f, false},
    };
    for (const Case& c : cases) {
        start(c.value, c.defaultValue);
        click(28, 12, c.buttons, {{CPoint(28, 12), c.buttons}, {CPoint(28, 12), 0}});
        if (c.setsDefault) {
            EXPECT_EQ(knob->getValue(), c.defaultValue) << c.buttons;
            EXPECT_TRUE(edits().empty()) << c.buttons;
            const size_t told = c.value != c.defaultValue ? 1 : 0;
            ASSERT_EQ(listener.notifications.size(), told) << c.buttons;
            if (told) {
                EXPECT_EQ(listener.notifications[0].value, c.defaultValue);
            }
        } else {
            // A drag that holds still: the value stays, one notification inside the bracket.
            EXPECT_EQ(knob->getValue(), c.value) << c.buttons;
            EXPECT_EQ(edits(), bracket(kTag)) << c.buttons;
            EXPECT_EQ(listener.values(), std::vector<float>{c.value}) << c.buttons;
        }
    }
}

TEST_F(KnobTest, AltSelectsTheModeThatTheKnobModeDoesNot)
{
    struct Case {
        int32_t knobMode;
        bool alt;
        bool circular;
    } cases[] = {
        {kLinearMode, false, false},  {kLinearMode, true, true},           {kCircularMode, false, true},
        {kCircularMode, true, false}, {kRelativCircularMode, false, true}, {kRelativCircularMode, true, false},
    };
    for (const Case& c : cases) {
        editor.setKnobMode(c.knobMode);
        start(0.2f);
        const int32_t buttons = kLButton | (c.alt ? kAlt : 0);
        // Held still at the top of the circle: the circular mode takes the
        // angle's value (0.5), the accelerated drag keeps the entry value.
        click(28, 10, buttons, {{at(18, 0), buttons}, {at(18, 0), 0}});
        EXPECT_FLOAT_EQ(knob->getValue(), c.circular ? 0.5f : 0.2f) << c.knobMode << " alt " << c.alt;
        EXPECT_EQ(edits(), bracket(kTag));
    }
}

TEST_F(KnobTest, CircularModeFollowsTheAngleAroundTheKnobsCentre)
{
    start(0.0f);
    const int32_t alt = kLButton | kAlt;
    // Top, right, top, left: each move less than half the range.
    click(28, 10, alt, {{at(36, 18), alt}, {at(18, 0), alt}, {at(0, 18), alt}, {at(0, 18), 0}});
    const auto& trace = headless->trace;
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_FLOAT_EQ(trace[1], 0.5f);               // 90 degrees: half of the 270 from lower left
    EXPECT_NEAR(trace[2], 225.0f / 270.0f, 1e-6f); // 0 degrees
    EXPECT_FLOAT_EQ(trace[3], 0.5f);
    EXPECT_NEAR(trace[4], 45.0f / 270.0f, 1e-6f); // 180 degrees
    EXPECT_EQ(edits(), bracket(kTag));
    ASSERT_FALSE(listener.notifications.empty());
    EXPECT_EQ(listener.notifications[0].value, 0.0f) << "first told the value at the click";
    EXPECT_EQ(listener.notifications[0].editCallsBefore, 1u);
}

TEST_F(KnobTest, CircularModeSticksAtTheEndItCameFromAcrossTheGap)
{
    // (31, 26) lies at -31.6 degrees (value 0.950), (5, 26) at 211.6 degrees
    // (0.050); (18, 34) is the bottom, in the gap, nearer the maximum;
    // (17, 34) just left of it, nearer the minimum; (0, 18) is 0.167.
    struct Case {
        const char* what;
        CPoint from;
        std::vector<CPoint> path;
        std::vector<float> values; // after the click's poll and each point
    } cases[] = {
        {"from the maximum to the minimum side",
         at(31, 26),
         {at(18, 34), at(5, 26), at(0, 18), at(31, 26)},
         {0.950f, 1.0f, 1.0f, 1.0f, 0.950f}},
        {"from the minimum to the maximum side",
         at(5, 26),
         {at(17, 34), at(31, 26), at(36, 18), at(5, 26)},
         {0.050f, 0.0f, 0.0f, 0.0f, 0.050f}},
        // Straight across: the value sticks, but the angle it came from stays
        // the reference, so (15, 3) at 0.458, less than half the range below
        // 0.950, is taken again.
        {"straight across, then back to the middle",
         at(31, 26),
         {at(5, 26), at(15, 3), at(15, 3)},
         {0.950f, 1.0f, 0.458f, 0.458f}},
    };
    const int32_t alt = kLButton | kAlt;
    for (const Case& c : cases) {
        start(0.5f);
        std::vector<PointerState> steps;
        for (const CPoint& p : c.path)
            steps.push_back({p, alt});
        steps.push_back({c.path.back(), 0});
        click(c.from.h, c.from.v, alt, steps);
        const auto& trace = headless->trace;
        ASSERT_EQ(trace.size(), c.values.size() + 1) << c.what;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_NEAR(trace[k + 1], c.values[k], 0.001f) << c.what << " " << k;
        EXPECT_NEAR(knob->getValue(), c.values.back(), 0.001f);
    }
}

// A double click is two clicks, both handled at one idle (a quick double
// click is over by then): each starts its own drag, or with Control alone
// sets the default value. It never resets the knob by itself. The same for
// the toolkit's knob.
TEST_F(KnobTest, ADoubleClickIsTwoClicksEachWithItsOwnMeaning)
{
    auto* plain = add(new CKnob(CRect(100, 10, 136, 46), &listener, kTag + 1, nullptr, nullptr));
    struct Case {
        const char* what;
        int32_t first, second;
        float value;  // after both
        int brackets; // begin/end edit pairs: one per drag
    } cases[] = {
        {"two plain clicks", kLButton, kLButton, 0.3f, 2},
        {"two Control clicks", kLButton | kControl, kLButton | kControl, 0.5f, 0},
        {"a plain click, then a Control click", kLButton, kLButton | kControl, 0.5f, 1},
        {"a Control click, then a plain click", kLButton | kControl, kLButton, 0.5f, 1},
        {"two Shift clicks", kLButton | kShift, kLButton | kShift, 0.3f, 2},
    };
    for (CControl* control : {static_cast<CControl*>(knob), static_cast<CControl*>(plain)}) {
        const CPoint centre((control->getViewSize().left + control->getViewSize().right) / 2,
                            control->getViewSize().top + 2);
        for (const Case& c : cases) {
            const std::string what = std::string(control == knob ? "CAnimKnob2: " : "CKnob: ") + c.what;
            control->setValue(0.3f);
            control->setDefaultValue(0.5f);
            control->setDirty(false);
            listener.notifications.clear();
            host.calls.clear();
            dropScript();
            headless->releasedBeforeIdle = true;
            headless->queueMouseDown(centre.h, centre.v, c.first);
            headless->queueMouseDown(centre.h, centre.v, c.second);
            editor.idle();
            EXPECT_FLOAT_EQ(control->getValue(), c.value) << what;
            std::vector<std::pair<VstInt32, VstInt32>> expected;
            for (int i = 0; i < c.brackets; ++i) {
                const auto pair = bracket(control->getTag());
                expected.insert(expected.end(), pair.begin(), pair.end());
            }
            EXPECT_EQ(edits(), expected) << what;
            for (const Notification& n : listener.notifications)
                EXPECT_TRUE(n.value == 0.3f || n.value == 0.5f) << what << ": told " << n.value;
            if (c.value == 0.5f) {
                ASSERT_FALSE(listener.notifications.empty()) << what;
                EXPECT_EQ(listener.notifications.back().value, 0.5f) << what;
            }
        }
    }
}

TEST_F(KnobTest, DrawsTheFilmStripFrameOfTheValue)
{
    // A strip whose frame k is grey level k: the knob shows frame 37 at 0.37.
    tyx::gui::RgbaSurface pixels(36, 36 * 101);
    for (int32_t y = 0; y < pixels.height(); ++y)
        for (int32_t x = 0; x < 36; ++x) {
            uint8_t* p = pixels.pixel(x, y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(y / 36), p[3] = 255;
        }
    auto* strip = new CBitmap(pixels);
    auto* striped = add(new CAnimKnob2(CRect(100, 10, 136, 46), &listener, 11, 101, 36, strip));
    strip->forget();
    for (float value : {0.0f, 0.37f, 0.999f, 1.0f}) {
        striped->setValue(value);
        editor.idle();
        EXPECT_EQ(headless->screen().pixel(118, 28)[0], static_cast<uint8_t>(value * 100.0f)) << value;
    }
}

} // namespace
} // namespace tyx::test
