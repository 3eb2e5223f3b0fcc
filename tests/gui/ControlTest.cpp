// Control behaviour that the plug-in's own controls build on: dirty
// tracking, bounding, the knob's wheel, keys and angle mapping, the
// sideways switch's click, the splash screen, the pacing of mouse loops,
// the knob mode and the host's begin/end edit.
#include "CAnimKnob.h"
#include "CHorizontalSwitch.h"
#include "CKickButton.h"
#include "CKnob.h"
#include "CRockerSwitch.h"
#include "COnOffButton.h"
#include "CSplashScreen.h"
#include "GuiTestSupport.h"

#include <cmath>
#include <limits>

namespace tyx::test {
namespace {

using tyx::gui::PointerState;

// Drives the toolkit's controls and the editor base through a headless window backend, with a
// scripted pointer, a simulated clock and a host that records its calls. Lone controls are tested
// directly; those in a frame are judged by their value, the listener's notifications and the
// host's edit calls. Mouse input is a state at the press plus a script of later states, which the
// mouse loop reads round by round. Many tests call setDirty(false) after setValue(), so that the
// starting value counts as drawn and a later notification stems from the input under test.
TEST(ControlState, DirtyWhileTheValueDiffersFromTheLastDrawnOrWhenMarked)
{
    CControl control(CRect(0, 0, 10, 10));
    EXPECT_FALSE(control.isDirty()) << "a new control is clean until its value changes";
    EXPECT_EQ(control.getDefaultValue(), 0.5f);
    EXPECT_EQ(control.getMin(), 0.0f);
    EXPECT_EQ(control.getMax(), 1.0f);

    control.setValue(0.3f);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false); // what a draw ends with
    EXPECT_FALSE(control.isDirty());
    // Clearing the mark also takes the current value as the last drawn one, which later
    // comparisons use.
    EXPECT_EQ(control.getOldValue(), 0.3f);
    control.setValue(0.3f);
    EXPECT_FALSE(control.isDirty()) << "the same value again changes nothing";
    control.setDirty(true);
    EXPECT_TRUE(control.isDirty()) << "marked dirty with an unchanged value";
    control.setDirty(false);
    // Dirtiness compares the value with the drawn 0.3 and does not count changes, so 0.4 in
    // between leaves no trace.
    control.setValue(0.4f);
    control.setValue(0.3f);
    EXPECT_FALSE(control.isDirty()) << "back at the drawn value before any draw";
}

// NaN needs its own row because it compares false with both limits, so a plain pair of comparisons
// would let it through; it must end at the minimum. Infinity is caught by the ordinary upper
// limit.
TEST(ControlState, BounceValueLimitsToTheRange)
{
    struct Case {
        float min, max, value, bounced;
    } cases[] = {{0, 1, 2.0f, 1.0f},
                 {0, 1, -1.0f, 0.0f},
                 {0, 1, 0.5f, 0.5f},
                 {0, 1, 1.0f, 1.0f},
                 {-1, 1, -3.0f, -1.0f},
                 {-1, 1, 0.25f, 0.25f},
                 {0, 1, std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {0, 1, std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        CControl control(CRect(0, 0, 1, 1));
        control.setMin(c.min);
        control.setMax(c.max);
        control.setValue(c.value);
        control.bounceValue();
        EXPECT_EQ(control.getValue(), c.bounced) << c.value;
    }
}

class KnobTest : public GuiTest {
protected:
    KnobTest()
    {
        // The knob covers 10 to 46 both ways and has tag 6, which returns as the parameter index
        // in the host's edit calls. It has no bitmaps, so these tests depend on none.
        knob = new CKnob(CRect(10, 10, 46, 46), &listener, 6, nullptr, nullptr);
        knob->setWheelInc(1.0f / 32.0f);
        frame->addView(knob);
    }
    // The host's begin/end edit calls for the knob's tag, in order.
    std::vector<VstInt32> editOpcodes() const
    {
        std::vector<VstInt32> out;
        for (const auto& call : host.editCalls())
            out.push_back(call.opcode);
        return out;
    }
    CKnob* knob;
};

// Two steps up give 0.5 + 2/32 = 0.5625, then one fine step down gives 0.5625 - 1/320 = 0.559375.
TEST_F(KnobTest, WheelStepsByTheIncrementAndATenthWithShift)
{
    CDrawContext* context = frame->createDrawContext();
    knob->setValue(0.5f);
    knob->setDirty(false);
    // onWheel() has no modifier argument, so Shift has to come from the pointer state set here.
    headless->setPointer(20, 20, 0);
    EXPECT_TRUE(knob->onWheel(context, CPoint(20, 20), 2.0f));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f + 2.0f / 32.0f);
    headless->setPointer(20, 20, kShift);
    EXPECT_TRUE(knob->onWheel(context, CPoint(20, 20), -1.0f));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f + 2.0f / 32.0f - 1.0f / 320.0f);
    ASSERT_EQ(listener.notifications.size(), 2u);
    EXPECT_EQ(listener.notifications[0].tag, 6);
    // Each wheel event that changes the value is a complete edit of its own, with a begin and an
    // end.
    EXPECT_EQ(editOpcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterEndEdit, audioMasterBeginEdit,
                                                    audioMasterEndEdit}));
    EXPECT_EQ(host.editCalls()[0].index, 6);
    // createDrawContext() hands the test a reference, which it must give back.
    context->forget();
}

// At 1.0 five steps up are bounded back to 1.0, so neither listener nor host hears of it. From
// 0.01 one step down would reach -0.02125 and is bounded to 0, which is a real change and gives
// one notification and one begin/end pair.
TEST_F(KnobTest, WheelAtTheEndStaysThereAndTellsNobody)
{
    CDrawContext* context = frame->createDrawContext();
    knob->setValue(1.0f);
    knob->setDirty(false);
    knob->onWheel(context, CPoint(20, 20), 5.0f);
    EXPECT_EQ(knob->getValue(), 1.0f);
    knob->setValue(0.01f);
    knob->setDirty(false);
    knob->onWheel(context, CPoint(20, 20), -1.0f);
    EXPECT_EQ(knob->getValue(), 0.0f);
    ASSERT_EQ(listener.notifications.size(), 1u) << "only the change from 0.01 to 0";
    EXPECT_TRUE(host.editCalls().size() == 2u);
    context->forget();
}

TEST_F(KnobTest, WheelIsIgnoredWithMouseHandlingOff)
{
    CDrawContext* context = frame->createDrawContext();
    knob->setMouseEnabled(false);
    EXPECT_FALSE(knob->onWheel(context, CPoint(20, 20), 1.0f));
    // A new knob starts at 0, so a step that slipped through would show as 1/32.
    EXPECT_EQ(knob->getValue(), 0.0f);
    context->forget();
}

TEST_F(KnobTest, ArrowKeysStepAndOtherKeysAreNotHandled)
{
    struct Case {
        uint8_t virt;
        uint8_t modifier;
        float change;
    } cases[] = {{kVKeyUp, 0, 1.0f / 32},
                 {kVKeyRight, 0, 1.0f / 32},
                 {kVKeyDown, 0, -1.0f / 32},
                 {kVKeyLeft, 0, -1.0f / 32},
                 {kVKeyUp, kModifierShift, 1.0f / 320},
                 {kVKeyLeft, kModifierShift, -1.0f / 320}};
    for (const Case& c : cases) {
        // Reset in every round, so that the steps do not add up and each row can be checked
        // against 0.5.
        knob->setValue(0.5f);
        knob->setDirty(false);
        CKeyCode key{0, c.virt, c.modifier};
        EXPECT_EQ(knob->onKeyDown(key), kKeyHandled);
        EXPECT_FLOAT_EQ(knob->getValue(), 0.5f + c.change) << int(c.virt) << " " << int(c.modifier);
    }
    // One notification per arrow key. This is counted before the unhandled keys, whose lack of
    // effect the value check below covers.
    EXPECT_EQ(listener.notifications.size(), 6u);
    knob->setValue(0.5f);
    CKeyCode letter{'a', kVKeyNone, 0};
    CKeyCode escape{0, kVKeyEscape, 0};
    EXPECT_EQ(knob->onKeyDown(letter), kKeyNotHandled);
    EXPECT_EQ(knob->onKeyDown(escape), kKeyNotHandled);
    EXPECT_EQ(knob->getValue(), 0.5f);
}

TEST_F(KnobTest, FrameWheelReachesTheKnobThroughTheAxisOverload)
{
    knob->setValue(0.5f);
    knob->setDirty(false);
    headless->queueWheel(20, 20, 1.0f);
    // A queued wheel event is delivered by the editor's idle call, through the frame to the view
    // under the pointer.
    editor.idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f + 1.0f / 32);
    headless->queueWheel(150, 80, 1.0f); // over no view
    editor.idle();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f + 1.0f / 32);
}

// Points are relative to the knob's own corner, so its position at (100, 100) plays no part. The
// sweep is 270 degrees: straight right lies 225 degrees from the start, giving 225/270 = 0.8333.
// The 90 degrees at the bottom belong to no value and snap to the nearer end, so x = 17 gives 0
// and x = 19 gives 1.
TEST(KnobAngles, ValueFromPointFollowsTheDefaultAngles)
{
    // 36 x 36: the centre is (18, 18); the pointer runs clockwise from the
    // lower left (value 0) over the top (0.5) to the lower right (1).
    CKnob knob(CRect(100, 100, 136, 136), nullptr, 0, nullptr, nullptr);
    struct Case {
        CPoint point;
        float value;
    } cases[] = {
        {CPoint(0, 36), 0.0f},          {CPoint(18, 0), 0.5f},        {CPoint(36, 36), 1.0f},
        {CPoint(36, 18), 225.0f / 270}, {CPoint(0, 18), 45.0f / 270}, {CPoint(17, 36), 0.0f},
        {CPoint(19, 36), 1.0f},         {CPoint(17, 30), 0.0f},       {CPoint(0, 0), 90.0f / 270},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(knob.valueFromPoint(c.point), c.value, 1e-6f) << c.point.h << ", " << c.point.v;

    knob.setMin(-1.0f);
    knob.setMax(1.0f);
    // The angle gives a fraction that is then scaled to the range: the top is -1 + 0.5 * 2 = 0.
    EXPECT_NEAR(knob.valueFromPoint(CPoint(18, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(knob.valueFromPoint(CPoint(36, 36)), 1.0f, 1e-6f);
}

TEST_F(KnobTest, ControlClickSetsTheDefaultAndCircularModeFollowsTheAngle)
{
    CDrawContext* context = frame->createDrawContext();
    knob->setDefaultValue(0.25f);
    knob->setValue(0.75f);
    knob->setDirty(false);
    CPoint where(20, 20);
    headless->setPointer(20, 20, kLButton | kControl);
    knob->mouse(context, where);
    EXPECT_EQ(knob->getValue(), 0.25f);
    // Unlike the switch below, the knob sets its default without telling the host of an edit.
    EXPECT_TRUE(host.editCalls().empty());

    editor.setKnobMode(kCircularMode);
    knob->setDirty(false);
    // Press at the top (0.5), drag to the right (0.8333), release.
    headless->setPointer(28, 10, kLButton);
    // In the knob's own coordinates the press at (28, 10) is (18, 0), the top, and (46, 28) is
    // (36, 18), the right edge. The second state has no button and ends the loop.
    headless->script({{CPoint(46, 28), kLButton}, {CPoint(46, 28), 0}});
    where = CPoint(28, 10);
    knob->mouse(context, where);
    EXPECT_NEAR(knob->getValue(), 225.0f / 270, 1e-6f);
    // The whole drag is one edit, however many values it passes through.
    EXPECT_EQ(editOpcodes(), (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterEndEdit}));
    // The knob mode is shared by every editor, so leaving it circular would change later tests.
    editor.setKnobMode(kLinearMode);
    context->forget();
}

class SwitchTest : public GuiTest {
protected:
    SwitchTest()
    {
        CBitmap* strip = makeStrip(15, 10, 2);
        sideways = new CHorizontalSwitch(CRect(20, 20, 35, 30), &listener, 15, 2, 10, 2, strip);
        // The switch holds its own reference to the bitmap, so the test drops the one it got from
        // makeStrip().
        strip->forget();
        frame->addView(sideways);
    }
    CHorizontalSwitch* sideways;
};

TEST_F(SwitchTest, HalvesOfTheBitmapGiveTheTwoPositionsAndADragSwitchesLive)
{
    click(27, 25, kLButton); // 7 pixels in: the left half (7.5 wide)
    EXPECT_EQ(sideways->getValue(), 0.0f);
    // 28 is 8 pixels in, just past the middle at 7.5.
    click(28, 25, kLButton);
    EXPECT_EQ(sideways->getValue(), 1.0f);

    listener.notifications.clear();
    listener.redraw = true; // else going back to the value last drawn is no change
    // The position read at one round is used at the next (after the state
    // has been read again), so the last position before the release counts.
    click(34, 25, kLButton,
          {{CPoint(21, 25), kLButton}, {CPoint(33, 25), kLButton}, {CPoint(33, 25), kLButton}, {CPoint(33, 25), 0}});
    // The press at 34 finds the switch already at 1 and reports nothing. The drag to 21 then
    // reports 0 and the one to 33 reports 1.
    EXPECT_EQ(listener.values(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(sideways->getValue(), 1.0f);
    EXPECT_TRUE(listener.modifierClicks.empty());
}

TEST_F(SwitchTest, ControlClickSetsTheDefaultAfterAskingTheListener)
{
    sideways->setValue(1.0f);
    sideways->setDirty(false);
    // The click is on the right half, which would give 1, so ending at 0 shows that the default
    // was taken and not the position.
    click(34, 25, kLButton | kControl);
    EXPECT_EQ(sideways->getValue(), 0.0f);
    EXPECT_EQ(listener.modifierClicks, (std::vector<int32_t>{kLButton | kControl}));
    EXPECT_EQ(host.editCalls().size(), 2u);

    listener.answer = 1; // the listener takes the click: nothing else happens
    // Again on the right half: had the switch handled this click, the value would have become 1.
    click(34, 25, kLButton | kShift);
    EXPECT_EQ(sideways->getValue(), 0.0f);
}

// The loop compares the state with the one at the press, so an added modifier ends it just as a
// release does. Position 34 would have given 1.
TEST_F(SwitchTest, TheLoopLastsWhileTheStateStaysAsAtTheClick)
{
    // Shift pressed during the drag ends it: the later position is not taken.
    click(21, 25, kLButton, {{CPoint(21, 25), kLButton | kShift}, {CPoint(34, 25), kLButton | kShift}});
    EXPECT_EQ(sideways->getValue(), 0.0f);
}

TEST_F(GuiTest, ButtonsOfTheToolkitFollowThePressAndEndAtRest)
{
    // The listener redraws on each notification, so the value reported becomes the drawn one and
    // the return to rest counts as a change.
    listener.redraw = true;
    auto* kick = new CKickButton(CRect(10, 10, 36, 36), &listener, 19, 26, nullptr);
    auto* rocker = new CRockerSwitch(CRect(50, 10, 74, 21), &listener, 34, 11, nullptr);
    auto* toggle = new COnOffButton(CRect(90, 10, 111, 36), &listener, 4, nullptr);
    // The casts give the braced list one element type; three different pointer types could not be
    // deduced.
    for (CView* view : {static_cast<CView*>(kick), static_cast<CView*>(rocker), static_cast<CView*>(toggle)})
        frame->addView(view);

    // Pressed, on its bottom-right corner (edges count as on it), inside,
    // off it, released there: 1 at the press, 0 when leaving, 0 at the end.
    click(20, 20, kLButton,
          {{CPoint(36, 36), kLButton},
           {CPoint(20, 20), kLButton},
           {CPoint(37, 20), kLButton},
           {CPoint(37, 20), kLButton},
           {CPoint(37, 20), 0}});
    // The last 0 is sent at the release although the button had already gone back to 0 on leaving.
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(kick->getValue(), 0.0f);

    listener.notifications.clear();
    click(55, 15, kLButton, {{CPoint(70, 15), kLButton}, {CPoint(70, 15), kLButton}, {CPoint(70, 15), 0}});
    // The rocker spans 50 to 74, so 55 is in the left half and gives -1, 70 is in the right half
    // and gives 1, and the release returns it to 0.
    EXPECT_EQ(listener.values(), (std::vector<float>{-1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(rocker->getMin(), -1.0f);

    listener.notifications.clear();
    click(100, 20, kLButton);
    // A right click must not toggle: between the two left clicks it adds no value to the list.
    click(100, 20, kRButton);
    click(100, 20, kLButton);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
    // Across the three buttons every begun edit must also be ended, or a host could believe that a
    // parameter is still being held.
    EXPECT_EQ(host.callsOf(audioMasterBeginEdit).size(), host.callsOf(audioMasterEndEdit).size());
}

TEST_F(GuiTest, SplashScreenShowsAsModalViewAndGoesAwayOnTheNextClick)
{
    CBitmap* picture = makeStrip(200, 100, 1);
    auto* splash = new CSplashScreen(CRect(150, 10, 190, 30), &listener, 32, picture, CRect(0, 0, 200, 100));
    picture->forget();
    frame->addView(splash);
    EXPECT_EQ(splash->getBitmapTransparency(), 255);

    // This click falls on the small button area; the picture then takes a 200 by 100 area as the
    // modal view.
    click(160, 20, kLButton);
    EXPECT_EQ(splash->getValue(), 1.0f);
    EXPECT_EQ(frame->getModalView(), splash);
    // One reference belongs to the frame's view list and one to its role as modal view; closing
    // must release just the second.
    EXPECT_EQ(splash->getNbReference(), 2);
    click(5, 5, kRButton);
    EXPECT_EQ(frame->getModalView(), splash) << "a right click leaves it up";
    // (5, 5) lies outside the button's own area, but the click still reaches the splash because it
    // is modal.
    click(5, 5, kLButton);
    EXPECT_EQ(splash->getValue(), 0.0f);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(splash->getNbReference(), 1);
    // The view must have its small area back, or it would go on catching clicks across the frame.
    EXPECT_EQ(splash->getViewSize(), CRect(150, 10, 190, 30));
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(GuiTest, DoIdleStuffSleepsFourMillisecondsAndRunsTheIdleEveryTwenty)
{
    const uint32_t start = headless->clock.now;
    editor.idles = 0;
    std::vector<uint32_t> idleTimes;
    for (int i = 0; i < 60; ++i) {
        const int before = editor.idles;
        editor.doIdleStuff();
        if (editor.idles != before) idleTimes.push_back(headless->clock.now - start);
    }
    EXPECT_EQ(headless->pauseCount(), 60) << "every round is one step of the input";
    // A round either runs the idle or sleeps. Five sleeps of 4 ms make up the 20 ms, so six rounds
    // form a cycle and 60 rounds give 10 idles.
    EXPECT_EQ(idleTimes.size(), 10u);
    for (size_t i = 1; i < idleTimes.size(); ++i) {
        // The bounds leave room around 20 ms, since the time moves in whole sleeps.
        EXPECT_GE(idleTimes[i] - idleTimes[i - 1], 15u);
        EXPECT_LE(idleTimes[i] - idleTimes[i - 1], 30u);
    }
    // The 10 rounds that ran the idle did not sleep, which leaves 50 sleeps.
    EXPECT_EQ(headless->clock.now - start, 50u * AEffGUIEditor::kLoopSleep);
    EXPECT_EQ(host.callsOf(audioMasterIdle).size(), 10u) << "the host idles with the editor";
}

TEST_F(GuiTest, KnobModeIsOneSettingForEveryEditor)
{
    TestEditor other(&effect);
    editor.setKnobMode(kCircularMode);
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kCircularMode);
    // Set through the other editor and read through the class. It also leaves the linear mode
    // behind for later tests.
    other.setKnobMode(kLinearMode);
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
}

// Built without the GuiTest fixture, since the point is an editor that has not been given a
// backend yet.
TEST(EditorBase, CanOpenOnlyWithABackendThatCanShowAWindow)
{
    RecordingHost host;
    TestEffect effect;
    TestEditor editor(&effect);
    EXPECT_FALSE(editor.canOpen());
    editor.setWindowBackend(std::make_unique<tyx::gui::HeadlessBackend>());
    EXPECT_TRUE(editor.canOpen());
    ERect* rect = nullptr;
    // The size must be available before the editor is opened, because a host asks for it to make
    // its window.
    EXPECT_TRUE(editor.getRect(&rect));
    ASSERT_NE(rect, nullptr);
}

TEST_F(GuiTest, FrameOpensItsWindowInTheParentAndClosesItWithTheEditor)
{
    EXPECT_TRUE(headless->isOpen());
    EXPECT_EQ(headless->parentWindow(), &parentWindow);
    EXPECT_EQ(frame->getSystemWindow(), headless->nativeWindow());
    EXPECT_EQ(headless->screen().width(), 200);
    editor.close();
    EXPECT_FALSE(headless->isOpen());
    // close() gives up the frame, so the test reads nothing through the fixture's frame pointer
    // after it. The backend stays and can still be asked whether it is open.
    EXPECT_EQ(editor.getFrame(), nullptr);
}

} // namespace
} // namespace tyx::test
