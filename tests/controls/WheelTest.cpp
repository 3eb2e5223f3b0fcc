// The wheel on the invisible slider (its own rule) and on the knob (the
// film-strip knob's), turned with the cursor over them as a host does it:
// distance x wheel increment, a tenth with Shift, bounded, and the listener
// told between beginEdit and endEdit only when the value changed.
#include "CAnimKnob2.h"
#include "CInvisibleSlider.h"
#include "ControlsTestSupport.h"

namespace tyx::test {
namespace {

constexpr float kSliderIncrement = 1.0f / 797.5f;
constexpr float kKnobIncrement = 1.0f / 32.0f;

// Both controls report to one listener, and the tags 31 and 2 tell their edits apart. Their
// rectangles do not overlap, so the pointer alone decides which one is turned.
class WheelTest : public ControlsTest {
protected:
    WheelTest()
    {
        slider = add(new CInvisibleSlider(CRect(100, 20, 180, 60), &listener, 31));
        slider->setWheelInc(kSliderIncrement);
        knob = add(new CAnimKnob2(CRect(10, 10, 46, 46), &listener, 2, 101, 36, nullptr));
        knob->setWheelInc(kKnobIncrement);
    }
    CInvisibleSlider* slider;
    CAnimKnob2* knob;
};

TEST_F(WheelTest, StepsByTheIncrementOrATenthWithShiftWithinTheRange)
{
    // Two rows run past the upper limit: 0.9999 plus about 0.00125 would be 1.00115 and ends at 1,
    // and 0.99 + 0.03125 ends at 1 as well. Control, unlike Shift, leaves the step whole.
    struct Case {
        bool onKnob;
        float value, distance;
        int32_t buttons;
        float expected;
    } cases[] = {
        {false, 0.5f, 1.0f, 0, 0.5f + kSliderIncrement},
        {false, 0.5f, 1.0f, kShift, 0.5f + kSliderIncrement * 0.1f},
        {false, 0.5f, -3.0f, kShift, 0.5f - 3.0f * kSliderIncrement * 0.1f},
        {false, 0.5f, 2.0f, kControl, 0.5f + 2.0f * kSliderIncrement},
        {false, 0.9999f, 1.0f, 0, 1.0f},
        {false, 1.0f, 1.0f, 0, 1.0f},
        {false, 0.0f, -1.0f, kShift, 0.0f},
        {true, 0.5f, 1.0f, 0, 0.5f + kKnobIncrement},
        {true, 0.5f, -1.0f, kShift, 0.5f - kKnobIncrement * 0.1f},
        {true, 0.99f, 1.0f, 0, 1.0f},
        {true, 0.0f, -2.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        CControl* control = c.onKnob ? static_cast<CControl*>(knob) : slider;
        control->setValue(c.value);
        control->setDirty(false);
        // Both records are emptied after the start value is set, so what they hold later comes
        // from the turn.
        listener.notifications.clear();
        host.calls.clear();
        const CRect& r = control->getViewSize();
        // The wheel call takes just a distance; place and Shift state come from this pointer, put
        // in the middle of the control: (140, 40) for the slider, (28, 28) for the knob.
        headless->setPointer((r.left + r.right) / 2, (r.top + r.bottom) / 2, c.buttons);
        EXPECT_TRUE(editor.onWheel(c.distance));
        EXPECT_NEAR(control->getValue(), c.expected, 1e-7f) << c.onKnob << " " << c.value << " " << c.distance;
        // Comparing floats exactly works because the unchanged rows start and end at exactly 0 or
        // 1. Such a turn still counts as used.
        if (c.expected != c.value) {
            EXPECT_EQ(listener.values(), std::vector<float>{control->getValue()});
            // One edit call before the notification: beginEdit had been made, endEdit had not.
            EXPECT_EQ(listener.notifications[0].editCallsBefore, 1u);
            EXPECT_EQ(edits(), bracket(control->getTag()));
        } else {
            EXPECT_TRUE(listener.notifications.empty()) << "unchanged: nobody is told";
            EXPECT_TRUE(edits().empty());
        }
    }
}

TEST_F(WheelTest, AWheelEventFromTheWindowReachesTheSlider)
{
    slider->setValue(0.5f);
    // The event waits in the queue until idle handles it.
    headless->queueWheel(140, 40, 4.0f);
    editor.idle();
    EXPECT_NEAR(slider->getValue(), 0.5f + 4.0f * kSliderIncrement, 1e-7f);
}

TEST_F(WheelTest, ADisabledSliderRefusesTheWheel)
{
    slider->setValue(0.5f);
    slider->setMouseEnabled(false);
    headless->setPointer(140, 40, 0);
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_EQ(slider->getValue(), 0.5f);
}

} // namespace
} // namespace tyx::test
