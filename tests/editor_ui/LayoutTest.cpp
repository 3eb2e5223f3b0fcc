// What open builds: the 28 controls in their order, with their classes,
// tags, rectangles and start-up values; what close and reopening leave.
#include "EditorUiTestSupport.h"

#include <functional>
#include <map>
#include <string>

namespace tyx::test {
namespace {

// The class a row of kPanel expects. isKind turns each name into a cast, so a new enumerator needs
// a case there; without one, its rows fail as the wrong kind.
enum class Kind {
    Movie,
    Knob,
    OnOff,
    Switch,
    Kick,
    Slider,
    About
};

// One expected control. Rows are matched by index with the frame's views, so a row's place in the
// table is tested as well as its contents. The rectangle reads left, top, right, bottom: {109, 25,
// 144, 60} is 35 by 35 pixels.
struct Row {
    Kind kind;
    int32_t tag;
    CRect rect;
};

// The panel from left to right as the user sees it, in creation order.
const Row kPanel[] = {
    {Kind::Movie, 21, {511, 32, 525, 52}},  {Kind::Movie, 22, {528, 32, 542, 52}},
    {Kind::Movie, 23, {545, 32, 560, 52}},  {Kind::Movie, 24, {563, 32, 577, 52}},
    {Kind::Movie, 26, {577, 26, 593, 58}},  {Kind::Movie, 27, {341, 59, 352, 70}},
    {Kind::Movie, 28, {786, 61, 796, 71}},  {Kind::Knob, 0, {109, 25, 144, 60}},
    {Kind::Knob, 1, {154, 25, 189, 60}},    {Kind::Knob, 6, {200, 25, 235, 60}},
    {Kind::Knob, 2, {352, 25, 387, 60}},    {Kind::Knob, 9, {616, 25, 651, 60}},
    {Kind::Knob, 10, {661, 25, 697, 61}},   {Kind::OnOff, 7, {247, 44, 270, 70}},
    {Kind::Knob, 11, {706, 25, 742, 61}},   {Kind::Knob, 12, {752, 25, 788, 61}},
    {Kind::OnOff, 8, {276, 44, 297, 70}},   {Kind::OnOff, 5, {306, 44, 327, 70}},
    {Kind::OnOff, 13, {399, 44, 421, 70}},  {Kind::OnOff, 4, {74, 45, 95, 65}},
    {Kind::OnOff, 14, {818, 45, 840, 65}},  {Kind::Switch, 15, {457, 23, 472, 33}},
    {Kind::Kick, 19, {431, 33, 457, 59}},   {Kind::Kick, 20, {470, 33, 496, 59}},
    {Kind::Movie, 29, {41, 21, 48, 64}},    {Kind::Slider, 30, {458, 34, 470, 59}},
    {Kind::Slider, 31, {505, 27, 591, 57}}, {Kind::About, 32, {806, 15, 867, 39}},
};

// Asks by dynamic_cast, so an object of a derived class also passes, and a null view matches no
// kind.
bool isKind(CView* view, Kind kind)
{
    switch (kind) {
    case Kind::Movie: return dynamic_cast<CMovieBitmap*>(view) != nullptr;
    case Kind::Knob: return dynamic_cast<CAnimKnob2*>(view) != nullptr;
    case Kind::OnOff: return dynamic_cast<TyxOnOffButton*>(view) != nullptr;
    case Kind::Switch: return dynamic_cast<TyxSwitch*>(view) != nullptr;
    case Kind::Kick: return dynamic_cast<TyxKickButton*>(view) != nullptr;
    case Kind::Slider: return dynamic_cast<CInvisibleSlider*>(view) != nullptr;
    case Kind::About: return dynamic_cast<CAbout*>(view) != nullptr;
    }
    // Reached only by a value that is none of the enumerators. With no default label above, a
    // compiler can warn about an enumerator left without a case.
    return false;
}

// Joins the four edges into one string, so that one comparison covers them all and a failure
// prints both rectangles readably: the first row gives "511,32,525,52".
std::string describe(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Views of the preset strip, which come after the 28 of the main panel, so a complete window holds
// 42.
constexpr int32_t kStripViews = 14;

using EditorLayoutTest = EditorUiTest;

TEST_F(EditorLayoutTest, OpenBuildsTheTwentyEightControlsInOrderWithTagsAndRectangles)
{
    // Starts null so that the asserted getRect call has to supply the rectangle before the size is
    // read.
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect)); // before any open
    EXPECT_EQ(rect->right - rect->left, 870);
    EXPECT_EQ(rect->bottom - rect->top, 101);

    openEditor();
    CFrame* frame = editor->getFrame();
    ASSERT_NE(frame, nullptr);
    // The main panel's 28, then the preset strip's 14 on top.
    ASSERT_EQ(frame->getNbViews(), static_cast<int32_t>(std::size(kPanel)) + kStripViews);
    // Walks the first 28 views only; of the strip's views this test checks just the number.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kPanel)); ++i) {
        SCOPED_TRACE("view " + std::to_string(i));
        auto* control = dynamic_cast<CControl*>(frame->getView(i));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(isKind(control, kPanel[i].kind));
        EXPECT_EQ(control->getTag(), kPanel[i].tag);
        EXPECT_EQ(describe(control->getViewSize()), describe(kPanel[i].rect));
    }
    EXPECT_EQ(frame->getBackground()->getResourceId(), 128);
    EXPECT_EQ(editor->getAboutScreen()->getBackground()->getResourceId(), 129);
    // The control's own rectangle is the small logo in the last row of kPanel, while the picture
    // it shows covers the whole panel. The two rectangles must stay separate.
    EXPECT_EQ(describe(editor->getAboutScreen()->getDisplayRect()), describe(CRect(0, 0, 870, 101)));
}

TEST_F(EditorLayoutTest, OverlapsSendClicksToTheControlAddedLater)
{
    openEditor();
    CFrame* frame = editor->getFrame();
    // The right step button begins where the centre slider ends.
    EXPECT_EQ(frame->getViewAt(CPoint(470, 40)), editor->getRightStepButton());
    // The slider is created after the button, so it would win any point both contain. That x = 470
    // goes to the button shows that a rectangle's right edge lies outside it; 469 is the slider's
    // last column.
    EXPECT_EQ(frame->getViewAt(CPoint(469, 40)), editor->getCentreSlider());
    // The display slider lies over the digits and the LED column.
    EXPECT_EQ(frame->getViewAt(CPoint(515, 40)), editor->getDisplaySlider());
    // x = 590 is inside both the LED column (577 to 593) and the slider (505 to 591), and the
    // slider is the later of the two.
    EXPECT_EQ(frame->getViewAt(CPoint(590, 40)), editor->getDisplaySlider());
}

TEST_F(EditorLayoutTest, ControlsStartAtTheEffectsValuesWithTheirDefaultsAndWheelSteps)
{
    // Set before the window opens, so the controls can only get these values from the effect while
    // they are built. The checks compare with parameter(i) and not with this table, because the
    // effect decides what it holds.
    const float values[] = {0.11f, 0.22f, 0.33f, 0.36f, kOn,   kOn,  0.44f, kOn,
                            kOff,  0.55f, 0.66f, 0.77f, 0.88f, kOff, kOn,   kOff};
    for (int i = 0; i < 16; ++i)
        effect->setParameter(i, values[i]);
    openEditor();
    for (int i = 0; i < 16; ++i) {
        // DlyTime has no control under its own tag; the two sliders checked after the loop hold
        // its square root.
        if (i == 3) continue;
        SCOPED_TRACE("parameter " + std::to_string(i));
        ASSERT_NE(editor->controlForParameter(i), nullptr);
        EXPECT_EQ(editor->controlForParameter(i)->getTag(), i);
        EXPECT_FLOAT_EQ(editor->controlForParameter(i)->getValue(), parameter(i));
    }
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), std::sqrt(parameter(3)));
    EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getValue(), std::sqrt(parameter(3)));
    EXPECT_FLOAT_EQ(editor->getDisplaySlider()->getWheelInc(), 1.0f / 797.5f);

    // The knobs' reset values: half for Input, Output, Mix, ManVCO and Waveform.
    const std::pair<int, float> defaults[] = {{0, 0.5f},  {1, 0.5f}, {2, 0.5f},  {9, 0.5f},
                                              {11, 0.5f}, {6, 0.0f}, {10, 0.0f}, {12, 0.0f}};
    for (auto [index, value] : defaults) {
        CControl* knob = editor->controlForParameter(index);
        EXPECT_FLOAT_EQ(knob->getDefaultValue(), value) << index;
        // A full turn of the range therefore takes 32 wheel steps.
        EXPECT_FLOAT_EQ(knob->getWheelInc(), 1.0f / 32.0f) << index;
    }
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
}

// Each tag names one view of the window, and each shown parameter but
// DlyTime has exactly one control, the one controlForParameter gives: a
// host's setParameter moves it at the next idle, which draws it. DlyTime
// moves the two sliders to its root.
TEST_F(EditorLayoutTest, EveryShownParameterHasOneControlThatTheHostMovesAtTheNextIdle)
{
    openEditor();
    CFrame* frame = editor->getFrame();
    // Keeps a list for each tag, so that a second control with the same tag shows up as a size of
    // 2 instead of replacing the first.
    std::map<int32_t, std::vector<CControl*>> byTag;
    for (int32_t i = 0; i < frame->getNbViews(); ++i) {
        auto* control = dynamic_cast<CControl*>(frame->getView(i));
        ASSERT_NE(control, nullptr) << "view " << i;
        byTag[control->getTag()].push_back(control);
    }
    for (const auto& [tag, controls] : byTag)
        EXPECT_EQ(controls.size(), 1u) << "tag " << tag;

    AEffect* plug = effect->getAeffect();
    // The ascending order matters: DlyTime (3) is tried before parameter 15 turns clock mode on,
    // in which a DlyTime sent by the host is ignored.
    for (int index = 0; index < 16; ++index) {
        SCOPED_TRACE("parameter " + std::to_string(index));
        const float before = parameter(index);
        // Goes through the plug-in's C interface as a host does. The new value lies on the other
        // side of one half, so switches flip too: 0.3 becomes 0.875, and 0.8 becomes 0.125.
        plug->setParameter(plug, index, before < 0.5f ? 0.875f : 0.125f);
        // If the parameter had not changed, a control that never moved would still pass the
        // comparison below.
        ASSERT_NE(parameter(index), before) << "the effect took the value";
        editor->idle();
        if (index == 3) {
            EXPECT_EQ(byTag.count(3), 0u);
            EXPECT_EQ(editor->controlForParameter(3), nullptr);
            for (int32_t tag : {30, 31}) {
                // Must come before the [0] below: operator[] on the map creates an empty list for
                // a tag that is not there.
                ASSERT_EQ(byTag[tag].size(), 1u) << "slider " << tag;
                EXPECT_FLOAT_EQ(byTag[tag][0]->getValue(), std::sqrt(parameter(3)));
            }
            continue;
        }
        ASSERT_EQ(byTag[index].size(), 1u);
        CControl* control = byTag[index][0];
        EXPECT_EQ(editor->controlForParameter(index), control);
        EXPECT_FLOAT_EQ(control->getValue(), parameter(index));
        EXPECT_FALSE(control->isDirty());
    }
}

TEST_F(EditorLayoutTest, BypassLedStartsLitOnlyWithPowerOff)
{
    // The frame is read straight after open, with no idle between, so open itself has to set the
    // LED.
    for (bool power : {true, false}) {
        effect->setParameter(14, power ? kOn : kOff);
        ASSERT_TRUE(editor->open(&parentWindow));
        EXPECT_EQ(editor->getBypassLed()->frameIndex(), power ? 0 : 1) << power;
        editor->close();
    }
}

TEST_F(EditorLayoutTest, ReopeningBuildsFreshControlsWithTheCurrentValues)
{
    openEditor();
    editor->close();
    // After close the accessors give null, not pointers to destroyed controls.
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getCentreSlider(), nullptr);
    EXPECT_EQ(editor->controlForParameter(6), nullptr);
    EXPECT_FALSE(editor->isOpen());

    effect->setParameter(6, 0.625f); // while closed: nothing to move
    effect->setParameter(3, 0.25f);
    editor->idle(); // hosts do idle closed editors
    openEditor();
    EXPECT_FLOAT_EQ(editor->controlForParameter(6)->getValue(), 0.625f);
    // The slider holds the root of the delay set while closed: 0.25 gives 0.5.
    EXPECT_FLOAT_EQ(editor->getCentreSlider()->getValue(), 0.5f);
    EXPECT_EQ(editor->getFrame()->getNbViews(), 28 + kStripViews);
}

TEST_F(EditorLayoutTest, OpeningTwiceReplacesTheWindowAndClosingTwiceIsHarmless)
{
    openEditor();
    ASSERT_TRUE(editor->open(&parentWindow)); // no close in between
    // Still one set of 42 views; adding to the old frame would have given 84.
    EXPECT_EQ(editor->getFrame()->getNbViews(), 28 + kStripViews);
    EXPECT_TRUE(headless->isOpen());
    editor->close();
    editor->close();
    EXPECT_FALSE(headless->isOpen());
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST_F(EditorLayoutTest, TheEffectFollowsTheEditorThroughTheHostsOpcodes)
{
    AEffect* plug = effect->getAeffect();
    ERect* rect = nullptr;
    EXPECT_EQ(plug->dispatcher(plug, effEditGetRect, 0, 0, &rect, 0.0f), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 870);
    EXPECT_EQ(rect->bottom, 101);
    EXPECT_EQ(plug->dispatcher(plug, effEditOpen, 0, 0, &parentWindow, 0.0f), 1);
    EXPECT_EQ(headless->parentWindow(), &parentWindow);
    plug->dispatcher(plug, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_GT(headless->blitCount(), 0);

    // An arrow key goes to the knob under the pointer.
    headless->setPointer(centreOf(editor->controlForParameter(6)).h, centreOf(editor->controlForParameter(6)).v, 0);
    const float before = parameter(6);
    // The character travels in the index argument and the virtual key in the value argument. The
    // result 1 tells the host that the key was used.
    EXPECT_EQ(plug->dispatcher(plug, effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 1);
    EXPECT_FLOAT_EQ(parameter(6), before + 1.0f / 32.0f);
    EXPECT_FLOAT_EQ(editor->controlForParameter(6)->getValue(), parameter(6));
    EXPECT_EQ(plug->dispatcher(plug, effEditKeyDown, 'q', 0, nullptr, 0.0f), 0); // nobody wants it

    plug->dispatcher(plug, effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(headless->isOpen());
    // The pointer still rests where the knob was, so the 0 comes from the window being closed.
    EXPECT_EQ(plug->dispatcher(plug, effEditKeyDown, 0, kVKeyUp, nullptr, 0.0f), 0); // closed: nothing
}

TEST_F(EditorLayoutTest, ClosingTheEffectWithTheWindowOpenReleasesTheWindow)
{
    openEditor();
    // Lives in the test, not in the backend, so it can still be read once the backend is
    // destroyed.
    bool closed = false;
    struct Watch : tyx::gui::HeadlessBackend {
        bool* closed;
        explicit Watch(bool* c) : closed(c) {}
        void close() override
        {
            *closed = true;
            HeadlessBackend::close();
        }
    };
    auto watch = std::make_unique<Watch>(&closed);
    platform.reset();
    // The clock is a member of the new backend. Moving the unique_ptr later hands over ownership
    // but leaves the object, and so this address, where it is.
    platform.emplace(tyx::os::Services{nullptr, nullptr, nullptr, nullptr, &watch->clock});
    // Taken before the move below, which leaves watch null.
    headless = watch.get();
    editor->setWindowBackend(std::move(watch)); // the old window goes with the old backend
    ASSERT_TRUE(editor->open(&parentWindow));
    EXPECT_TRUE(headless->isOpen());
    // The effect deletes itself on effClose, so the fixture's pointer must give it up first or it
    // would be deleted twice.
    AEffect* plug = effect.release()->getAeffect();
    plug->dispatcher(plug, effClose, 0, 0, nullptr, 0.0f); // deletes the effect and its editor
    // Asks the flag and not headless, whose backend belongs to the editor that has just been
    // deleted.
    EXPECT_TRUE(closed);
}

} // namespace
} // namespace tyx::test
