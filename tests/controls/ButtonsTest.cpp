// The panel's buttons and slide switch: the on/off button's two-step
// reading and its two notifications, the step button's step factor and
// its press, drag-off and release, the slide switch's halves, live drag
// and Control + click.
#include "ControlsTestSupport.h"
#include "TyxKickButton.h"
#include "TyxOnOffButton.h"
#include "TyxSwitch.h"

namespace tyx::test {
namespace {

// ---- on/off button ---------------------------------------------------------

class OnOffTest : public ControlsTest {
protected:
    static constexpr int32_t kTag = 7;
    OnOffTest()
    {
        bitmap = new CBitmap(147); // HiCut: 23 x 52, off above, on below
        button = add(new TyxOnOffButton(CRect(20, 20, 43, 46), &listener, kTag, bitmap));
    }
    ~OnOffTest() override { bitmap->forget(); }
    CBitmap* bitmap;
    TyxOnOffButton* button;
};

TEST_F(OnOffTest, AClickTellsTheOldValueThenTheCentreOfTheOtherStep)
{
    struct Case {
        float value;
        int32_t buttons;
        float next;
    } cases[] = {
        {0.0f, kLButton, 0.75f},          {0.4999f, kLButton, 0.75f},
        {0.5f, kLButton, 0.25f},          {1.0f, kLButton, 0.25f},
        {0.25f, kLButton, 0.75f},         {0.75f, kLButton, 0.25f},
        {0.0f, kLButton | kShift, 0.75f}, {0.5f, kLButton | kControl, 0.25f},
        {0.0f, kLButton | kAlt, 0.75f},   {1.0f, kLButton | kControl | kShift, 0.25f},
    };
    for (const Case& c : cases) {
        button->setValue(c.value);
        listener.notifications.clear();
        host.calls.clear();
        click(30, 30, c.buttons, {{CPoint(30, 30), c.buttons}, {CPoint(30, 30), 0}});
        EXPECT_EQ(button->getValue(), c.next) << c.value << " " << c.buttons;
        ASSERT_EQ(listener.notifications.size(), 2u) << c.value << " " << c.buttons;
        EXPECT_EQ(listener.notifications[0].value, c.value) << "first the value as it was";
        EXPECT_EQ(listener.notifications[1].value, c.next);
        for (const Notification& n : listener.notifications)
            EXPECT_EQ(n.editCallsBefore, 1u) << "inside the bracket";
        EXPECT_EQ(edits(), bracket(kTag));
        EXPECT_TRUE(listener.modifierClicks.empty()) << "modifier clicks are not asked about";
    }
}

// The press is handled at the next idle; a quick click (a tap on a touch
// pad) is released by then. The press event itself still counts.
TEST_F(OnOffTest, AClickReleasedBeforeTheIdleStillToggles)
{
    button->setValue(0.0f);
    listener.notifications.clear();
    dropScript();
    headless->releasedBeforeIdle = true;
    headless->queueMouseDown(30, 30, kLButton);
    editor.idle();
    EXPECT_EQ(button->getValue(), 0.75f);
    ASSERT_EQ(listener.notifications.size(), 2u);
    EXPECT_EQ(edits(), bracket(kTag));
}

TEST_F(OnOffTest, ShowsOnFromHalfWayUp)
{
    const auto shows = [&](int32_t half) {
        // Every pixel of the button shows that half of the bitmap.
        const auto& screen = headless->screen();
        const auto& art = bitmap->getPixels();
        for (int32_t y = 0; y < 26; ++y)
            for (int32_t x = 0; x < 23; ++x)
                for (int c = 0; c < 3; ++c)
                    if (screen.pixel(20 + x, 20 + y)[c] != art.pixel(x, y + half * 26)[c]) return false;
        return true;
    };
    ASSERT_EQ(bitmap->getHeight(), 52);
    ASSERT_FALSE(shows(0) && shows(1)) << "the two halves must differ for this test to mean anything";
    for (float value : {0.0f, 0.4999f, 0.5f, 0.75f, 1.0f}) {
        button->setValue(value);
        editor.idle();
        EXPECT_TRUE(shows(value >= 0.5f ? 1 : 0)) << value;
    }
}

// ---- step button ----------------------------------------------------------

// Reads the step factor when told, as the editor does.
class StepListener : public CControlListener {
public:
    void valueChanged(CControl* control) override
    {
        told.push_back({control->getValue(), static_cast<TyxKickButton*>(control)->stepFactor});
    }
    struct Told {
        float value, stepFactor;
    };
    std::vector<Told> told;
};

class KickTest : public ControlsTest {
protected:
    static constexpr int32_t kTag = 19;
    static constexpr CRect kRect{20, 20, 46, 46};
    KickTest() { button = add(new TyxKickButton(kRect, &steps, kTag, 26, nullptr)); }
    StepListener steps;
    TyxKickButton* button;
};

TEST_F(KickTest, EveryPressChoosesTheStepFactorControlWinningOverShift)
{
    struct Case {
        int32_t buttons;
        float factor;
    } cases[] = {
        {kLButton, 1.0f},
        {kLButton | kShift, 10.0f},
        {kLButton | kControl, 100.0f},
        {kLButton | kControl | kShift, 100.0f},
        {kLButton | kAlt, 1.0f},
        {kRButton, 1.0f},
        {kRButton | kShift, 10.0f},
        {kRButton | kControl, 100.0f},
    };
    for (const Case& c : cases) {
        button->stepFactor = 7.0f; // whatever the last press left
        steps.told.clear();
        host.calls.clear();
        click(30, 30, c.buttons, {{CPoint(30, 30), c.buttons}, {CPoint(30, 30), 0}});
        EXPECT_EQ(button->stepFactor, c.factor) << c.buttons;
        EXPECT_EQ(button->getValue(), 0.0f);
        if (c.buttons & kLButton) {
            ASSERT_GE(steps.told.size(), 2u) << c.buttons;
            for (const auto& t : steps.told)
                EXPECT_EQ(t.stepFactor, c.factor) << c.buttons;
            EXPECT_EQ(steps.told.front().value, 1.0f);
            EXPECT_EQ(steps.told.back().value, 0.0f);
            EXPECT_EQ(edits(), bracket(kTag));
        } else {
            EXPECT_TRUE(steps.told.empty()) << c.buttons << ": a right click only sets the factor";
            EXPECT_TRUE(edits().empty());
        }
    }
}

TEST_F(KickTest, DraggingOffReleasesTheButtonEdgesIncluded)
{
    // Every round redraws, so the button is dirty exactly when its value
    // changed since the round before: 1 at the press, 0 on leaving (if it
    // leaves), and a final 0 after endEdit.
    redrawEveryPoll();
    struct Case {
        CPoint to;
        bool leaves;
    } cases[] = {
        {CPoint(46, 46), false}, {CPoint(20, 20), false}, {CPoint(46, 30), false}, {CPoint(47, 30), true},
        {CPoint(19, 30), true},  {CPoint(30, 47), true},  {CPoint(30, 19), true},  {CPoint(200, 90), true},
    };
    for (const Case& c : cases) {
        steps.told.clear();
        host.calls.clear();
        const int32_t held = kLButton;
        click(30, 30, held, {{CPoint(30, 30), held}, {c.to, held}, {c.to, held}, {c.to, held}, {c.to, 0}});
        std::vector<float> told;
        for (const auto& t : steps.told)
            told.push_back(t.value);
        const std::vector<float> expected = c.leaves ? std::vector<float>{1, 0, 0} : std::vector<float>{1, 0};
        EXPECT_EQ(told, expected) << c.to.h << "," << c.to.v;
        EXPECT_EQ(edits(), bracket(kTag));
        EXPECT_EQ(button->getValue(), 0.0f);
    }
}

TEST_F(KickTest, ThePressIsTheNotificationsAndTheFinalZeroComesAfterEndEdit)
{
    redrawEveryPoll();
    RecordingListener recorder(host);
    button->setListener(&recorder);
    click(30, 30, kLButton,
          {{CPoint(30, 30), kLButton},
           {CPoint(30, 30), kLButton},
           {CPoint(60, 30), kLButton},
           {CPoint(60, 30), kLButton},
           {CPoint(30, 30), kLButton},
           {CPoint(30, 30), kLButton},
           {CPoint(30, 30), 0}});
    std::vector<std::pair<float, size_t>> seen;
    for (const Notification& n : recorder.notifications)
        seen.emplace_back(n.value, n.editCallsBefore);
    // 1 on the press, 0 off it, 1 back on, all inside the bracket; 0 after it.
    EXPECT_EQ(seen, (std::vector<std::pair<float, size_t>>{{1.0f, 1}, {0.0f, 1}, {1.0f, 1}, {0.0f, 2}}));
    button->setListener(&steps);
}

// ---- slide switch ---------------------------------------------------------

class SwitchTest : public ControlsTest {
protected:
    static constexpr int32_t kTag = 15;
    SwitchTest()
    {
        CBitmap* bitmap = new CBitmap(155); // 15 x 20: left, right
        modeSwitch = add(new TyxSwitch(CRect(50, 23, 65, 33), &listener, kTag, 2, 10, 2, bitmap));
        bitmap->forget();
    }
    void start(float value)
    {
        modeSwitch->setValue(value);
        editor.idle();
        listener.notifications.clear();
        listener.modifierClicks.clear();
        host.calls.clear();
    }
    TyxSwitch* modeSwitch;
};

TEST_F(SwitchTest, TheLeftHalfGivesZeroAndTheRightHalfOne)
{
    struct Case {
        int32_t h;
        float value;
    } cases[] = {{50, 0.0f}, {57, 0.0f}, {58, 1.0f}, {64, 1.0f}};
    for (const Case& c : cases) {
        start(1.0f - c.value);
        click(c.h, 28, kLButton, {{CPoint(c.h, 28), 0}});
        EXPECT_EQ(modeSwitch->getValue(), c.value) << c.h;
        EXPECT_EQ(listener.values(), std::vector<float>{c.value}) << c.h;
        EXPECT_EQ(edits(), bracket(kTag));
        EXPECT_EQ(modeSwitch->frameIndex(), static_cast<int32_t>(c.value));
    }
}

TEST_F(SwitchTest, DraggingAcrossTheMiddleSwitchesLive)
{
    start(0.0f);
    redrawEveryPoll();
    // The switch reads the cursor before each pause, so a position shows one round late.
    click(52, 28, kLButton,
          {{CPoint(62, 28), kLButton},
           {CPoint(62, 28), kLButton},
           {CPoint(53, 28), kLButton},
           {CPoint(53, 28), kLButton},
           {CPoint(53, 28), 0}});
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(edits(), bracket(kTag));
}

TEST_F(SwitchTest, ControlClickSetsTheLeftPosition)
{
    struct Case {
        int32_t buttons;
        int32_t answer; // the listener's answer to controlModifierClicked
        float value;
    } cases[] = {
        {kLButton | kControl, 0, 0.0f},
        {kLButton | kControl | kShift, 0, 1.0f}, // not Control alone: the position under the cursor
        {kLButton | kShift, 0, 1.0f},
        {kLButton | kControl, 1, 1.0f}, // the listener took the click
    };
    for (const Case& c : cases) {
        start(1.0f);
        listener.answer = c.answer;
        click(62, 28, c.buttons, {{CPoint(62, 28), 0}});
        EXPECT_EQ(modeSwitch->getValue(), c.value) << c.buttons << " " << c.answer;
        EXPECT_EQ(listener.modifierClicks, std::vector<int32_t>{c.buttons});
        EXPECT_EQ(edits(), c.answer ? decltype(edits()){} : bracket(kTag)) << c.buttons;
    }
    listener.answer = 0;
}

} // namespace
} // namespace tyx::test
