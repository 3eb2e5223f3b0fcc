// Which state the controls act on: every one reads the buttons and
// modifiers from the draw context, not from the buttons argument, and a
// right or middle click does nothing (the step button only takes its step
// factor).
#include "CAnimKnob2.h"
#include "CInvisibleSlider.h"
#include "ControlsTestSupport.h"
#include "TyxKickButton.h"
#include "TyxOnOffButton.h"
#include "TyxSwitch.h"

#include <functional>

namespace tyx::test {
namespace {

struct Kind {
    const char* name;
    std::function<CControl*(CControlListener*)> make; // at (20, 20, 56, 56)
};

const Kind kKinds[] = {
    {"CAnimKnob2", [](CControlListener* l) { return new CAnimKnob2(CRect(20, 20, 56, 56), l, 1, 101, 36, nullptr); }},
    {"CInvisibleSlider", [](CControlListener* l) { return new CInvisibleSlider(CRect(20, 20, 56, 56), l, 30); }},
    {"TyxOnOffButton", [](CControlListener* l) { return new TyxOnOffButton(CRect(20, 20, 56, 56), l, 7, nullptr); }},
    {"TyxKickButton", [](CControlListener* l) { return new TyxKickButton(CRect(20, 20, 56, 56), l, 19, 26, nullptr); }},
    {"TyxSwitch", [](CControlListener* l) { return new TyxSwitch(CRect(20, 20, 56, 56), l, 15, 2, 10, 2, nullptr); }},
};

class MouseStateTest : public ControlsTest {
protected:
    CControl* place(const Kind& kind)
    {
        CControl* control = add(kind.make(&listener));
        control->setValue(0.25f);
        control->setDirty(false);
        listener.notifications.clear();
        host.calls.clear();
        return control;
    }
};

TEST_F(MouseStateTest, RightAndMiddleClicksDoNothing)
{
    for (const Kind& kind : kKinds) {
        for (int32_t buttons :
             {int32_t{kRButton}, int32_t{kMButton}, kRButton | kControl, kRButton | kShift, kRButton | kAlt}) {
            CControl* control = place(kind);
            click(50, 30, buttons, {{CPoint(40, 25), buttons}, {CPoint(40, 25), 0}});
            EXPECT_EQ(control->getValue(), 0.25f) << kind.name << " " << buttons;
            EXPECT_TRUE(listener.notifications.empty()) << kind.name << " " << buttons;
            EXPECT_TRUE(edits().empty()) << kind.name << " " << buttons;
            frame->removeView(control);
        }
    }
}

TEST_F(MouseStateTest, TheStateComesFromTheContextNotFromTheArgument)
{
    for (const Kind& kind : kKinds) {
        // The argument says left button, the mouse says right: nothing.
        CControl* control = place(kind);
        CDrawContext* context = frame->createDrawContext();
        headless->setPointer(50, 30, kRButton);
        CPoint where(50, 30);
        control->mouse(context, where, kLButton);
        EXPECT_TRUE(listener.notifications.empty()) << kind.name;
        EXPECT_TRUE(edits().empty()) << kind.name;

        // The argument says right button, the mouse says left: a gesture.
        headless->script({{CPoint(50, 30), 0}});
        headless->setPointer(50, 30, kLButton);
        control->mouse(context, where, kRButton);
        context->forget();
        EXPECT_FALSE(listener.notifications.empty()) << kind.name;
        EXPECT_EQ(edits(), bracket(control->getTag())) << kind.name;
        frame->removeView(control);
    }
}

TEST_F(MouseStateTest, DisabledControlsIgnoreClicks)
{
    for (const Kind& kind : kKinds) {
        CControl* control = place(kind);
        control->setMouseEnabled(false);
        click(50, 30, kLButton, {{CPoint(40, 25), kLButton}, {CPoint(40, 25), 0}});
        EXPECT_EQ(control->getValue(), 0.25f) << kind.name;
        EXPECT_TRUE(listener.notifications.empty()) << kind.name;
        EXPECT_TRUE(edits().empty()) << kind.name;
        frame->removeView(control);
    }
}

TEST_F(MouseStateTest, ADragOutsideAnyFrameEndsInsteadOfWaitingForever)
{
    // Nothing paces the loop and the pointer state never changes: the drag
    // must still return, having told its listener and left the value.
    CAnimKnob2 knob(CRect(20, 20, 56, 56), &listener, 1, 101, 36, nullptr);
    CInvisibleSlider slider(CRect(20, 20, 56, 56), &listener, 30);
    TyxKickButton kick(CRect(20, 20, 56, 56), &listener, 19, 26, nullptr);
    CControl* controls[] = {&knob, &knob, &slider, &kick};
    const int32_t states[] = {kLButton, kLButton | kAlt, kLButton, kLButton};
    CDrawContext* context = frame->createDrawContext();
    for (size_t i = 0; i < 4; ++i) {
        listener.notifications.clear();
        headless->setPointer(38, 38, states[i]);
        CPoint where(38, 38);
        controls[i]->mouse(context, where);
        EXPECT_FALSE(listener.notifications.empty()) << i;
    }
    context->forget();
}

} // namespace
} // namespace tyx::test
