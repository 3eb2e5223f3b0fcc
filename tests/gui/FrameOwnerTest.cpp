// The toolkit with an editor of its own instead of AEffGUIEditor: what a
// frame asks of its owner (FrameOwner) is all it needs of an editor, with
// no plug-in interface involved.
#include "CDrawContext.h"
#include "CFrame.h"
#include "CKnob.h"
#include "FrameOwner.h"
#include "HeadlessBackend.h"
#include "KnobMode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tyx::gui::HeadlessBackend;

// Records gestures as +tag (begin) and -1 - tag (end); a loop round pauses
// the backend as an editor's would.
class PlainOwner : public tyx::gui::FrameOwner {
public:
    tyx::gui::WindowBackend* getWindowBackend() const override { return backend; }
    void beginEdit(int32_t index) override { gestures.push_back(index); }
    void endEdit(int32_t index) override { gestures.push_back(-1 - index); }
    void doIdleStuff() override
    {
        ++rounds;
        alive = backend->pause(kLoopSleep);
    }
    bool isInputAlive() const override { return alive; }

    HeadlessBackend* backend = nullptr;
    std::vector<int32_t> gestures;
    int rounds = 0;
    bool alive = true;
};

class FrameOwnerTest : public ::testing::Test {
protected:
    FrameOwnerTest()
    {
        owner.backend = &headless;
        frame = new CFrame(CRect(0, 0, 100, 60), &parentWindow, &owner);
        knob = new CKnob(CRect(10, 10, 46, 46), nullptr, 6, nullptr, nullptr);
        frame->addView(knob);
        savedKnobMode = tyx::gui::KnobMode::get();
        tyx::gui::KnobMode::set(kCircularMode);
    }
    ~FrameOwnerTest() override
    {
        tyx::gui::KnobMode::set(savedKnobMode);
        frame->close();
        frame->forget();
    }

    HeadlessBackend headless;
    PlainOwner owner;
    int parentWindow = 0;
    CFrame* frame = nullptr;
    CKnob* knob = nullptr;
    int32_t savedKnobMode = kCircularMode;
};

TEST_F(FrameOwnerTest, AKnobDragRunsThroughTheOwner)
{
    EXPECT_TRUE(headless.isOpen()) << "the window opens through the owner's backend";
    EXPECT_EQ(frame->getEditor(), &owner);
    CDrawContext* context = frame->createDrawContext();
    // Press at the top (0.5), drag to the right (0.8333), release.
    headless.setPointer(28, 10, kLButton);
    headless.script({{CPoint(46, 28), kLButton}, {CPoint(46, 28), 0}});
    CPoint where(28, 10);
    knob->mouse(context, where);
    context->forget();
    EXPECT_NEAR(knob->getValue(), 225.0f / 270, 1e-6f);
    EXPECT_EQ(owner.gestures, (std::vector<int32_t>{6, -7})) << "begin and end on the knob's tag";
    EXPECT_EQ(owner.rounds, 2) << "each round of the mouse loop is the owner's";
}

TEST_F(FrameOwnerTest, AClosedFrameForgetsItsOwner)
{
    frame->close();
    EXPECT_FALSE(headless.isOpen());
    EXPECT_EQ(frame->getEditor(), nullptr);
    knob->beginEdit();
    knob->endEdit();
    EXPECT_TRUE(owner.gestures.empty());
    EXPECT_FALSE(frame->doIdleStuff());
    EXPECT_EQ(owner.rounds, 0);
}

TEST(FrameWithoutOwner, HasNoWindowAndItsLoopsEndAtOnce)
{
    CFrame* frame = new CFrame(CRect(0, 0, 100, 60), nullptr, nullptr);
    auto* knob = new CKnob(CRect(10, 10, 46, 46), nullptr, 6, nullptr, nullptr);
    frame->addView(knob);
    EXPECT_FALSE(frame->isWindowOpen());
    knob->beginEdit(); // reaches nobody
    knob->endEdit();
    EXPECT_FALSE(frame->doIdleStuff()) << "no backend: no more input";
    frame->forget();
}

} // namespace
