// The frame's wheel: it goes to the view under the cursor, found from the
// cursor in frame coordinates and not from the position handed in (a
// window system's wheel message carries screen coordinates); the view
// added last wins where views overlap; over no view nothing happens.
#include "CAnimKnob2.h"
#include "CInvisibleSlider.h"
#include "ControlsTestSupport.h"

namespace tyx::test {
namespace {

class FrameWheelTest : public ControlsTest {
protected:
    FrameWheelTest()
    {
        knob = add(new CAnimKnob2(CRect(10, 10, 46, 46), &listener, 0, 101, 36, nullptr));
        under = add(new CInvisibleSlider(CRect(100, 20, 160, 60), &listener, 30));
        over = add(new CInvisibleSlider(CRect(130, 20, 190, 60), &listener, 31)); // added later
        for (CControl* c :
             {static_cast<CControl*>(knob), static_cast<CControl*>(under), static_cast<CControl*>(over)}) {
            c->setWheelInc(0.125f);
            c->setValue(0.5f);
        }
    }
    CAnimKnob2* knob;
    CInvisibleSlider* under;
    CInvisibleSlider* over;
};

TEST_F(FrameWheelTest, GoesToTheViewUnderTheCursorWhateverPositionIsHandedIn)
{
    struct Case {
        CPoint cursor;
        CPoint handedIn; // e.g. screen coordinates of the wheel message
        int expected;    // 0 knob, 1 the slider beneath, 2 the one on top, -1 none
    } cases[] = {
        {CPoint(28, 28), CPoint(140, 40), 0},  {CPoint(28, 28), CPoint(1028, 528), 0},
        {CPoint(110, 40), CPoint(28, 28), 1},  {CPoint(140, 40), CPoint(110, 40), 2},
        {CPoint(189, 59), CPoint(28, 28), 2},  {CPoint(5, 90), CPoint(28, 28), -1},
        {CPoint(-40, 30), CPoint(28, 28), -1},
    };
    for (bool withContext : {true, false}) {
        for (const Case& c : cases) {
            CControl* controls[] = {knob, under, over};
            for (CControl* control : controls)
                control->setValue(0.5f);
            headless->setPointer(c.cursor.h, c.cursor.v, 0);
            CDrawContext* context = withContext ? frame->createDrawContext() : nullptr;
            const bool used = frame->onWheel(context, c.handedIn, kMouseWheelAxisY, 1.0f);
            if (context) context->forget();
            EXPECT_EQ(used, c.expected >= 0) << c.cursor.h << "," << c.cursor.v;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(controls[i]->getValue(), i == c.expected ? 0.625f : 0.5f)
                    << "cursor " << c.cursor.h << "," << c.cursor.v << " control " << i << " context " << withContext;
        }
    }
}

TEST_F(FrameWheelTest, TheOverloadWithoutAxisTakesTheSameWay)
{
    headless->setPointer(110, 40, 0);
    CDrawContext* context = frame->createDrawContext();
    EXPECT_TRUE(frame->onWheel(context, CPoint(28, 28), 2.0f));
    context->forget();
    EXPECT_EQ(under->getValue(), 0.75f);
    EXPECT_EQ(knob->getValue(), 0.5f);
}

} // namespace
} // namespace tyx::test
