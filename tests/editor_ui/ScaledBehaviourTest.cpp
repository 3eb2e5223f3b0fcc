// The panel at 200 % under the hand: the same gestures, in physical pixels
// twice as far apart, do what they do at 100 % (drags, clicks on either half
// of a control, the wheel, hover, the name field, the program list), and
// the menu of scales that a right press on an empty part of the panel opens.
#include "EditorUiTestSupport.h"
#include "FakeSettingsStore.h"
#include "FileSettingsStore.h"
#include "CDrawContext.h"
#include "CPSRockerSwitch.h"
#include "CSaveLoadButton.h"
#include "CTextEdit.h"
#include "COptionMenu.h"
#include "PixelDifference.h"
#include "PresetButtonValues.h"
#include "Scale.h"
#include "SettingsKeys.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace tyx::test {
namespace {

using gui::scaled;

// Logical points on the panel, from its layout: the centre of a control,
// and of the left or right quarter of its width (the halves of a switch).
CPoint quarter(const CView* view, bool right)
{
    const CRect& r = view->getViewSize();
    return CPoint(right ? r.right - 1 - r.width() / 4 : r.left + r.width() / 4, (r.top + r.bottom) / 2);
}

constexpr CPoint kEmptyPanel(20, 10);
constexpr CPoint kEmptyStrip(40, 78); // left of the strip's first label

class ScaledBehaviourTest : public EditorUiTest {
protected:
    ScaledBehaviourTest() : fakes(os::Services{&settings, nullptr, nullptr, nullptr, nullptr}) {}
    ~ScaledBehaviourTest() override { effect.reset(); }

    // A new instance whose panel opens at `percent`.
    void openAt(int percent)
    {
        effect.reset();
        auto backend = std::make_unique<gui::HeadlessBackend>();
        headless = backend.get();
        headless->clock.now = 100000;
        clockScope.reset();
        clockScope.emplace(os::Services{nullptr, nullptr, nullptr, nullptr, &headless->clock});
        effect = std::make_unique<ScriptedTyx>(RecordingHost::callback);
        editor = static_cast<Editor*>(effect->getEditor());
        editor->setWindowBackend(std::move(backend));
        editor->setHostScale(percent / 100.0); // as a host that tells its scale
        scale = percent;
        openEditor();
    }

    // A logical point in the physical pixels the window system reports:
    // the middle of the pixels that the logical one became.
    CPoint physical(const CPoint& p) const
    {
        return CPoint(scaled(p.h, scale) + (scaled(1, scale) - 1) / 2, scaled(p.v, scale) + (scaled(1, scale) - 1) / 2);
    }
    PointerState at(const CPoint& p, int32_t buttons) const { return {physical(p), buttons}; }

    void pressAt(const CPoint& p, int32_t buttons = kLButton)
    {
        const CPoint q = physical(p);
        press(q.h, q.v, buttons);
    }
    // `rounds` steps of (dh, dv) logical pixels, each scale / 100 times as
    // many physical ones.
    void dragFrom(const CPoint& p, int32_t dh, int32_t dv, int rounds)
    {
        const CPoint q = physical(p);
        drag(q.h, q.v, scaled(dh, scale), scaled(dv, scale), rounds);
    }
    void hoverAt(const CPoint& p)
    {
        const CPoint q = physical(p);
        headless->setPointer(q.h, q.v, 0);
        editor->idle();
    }

    CControl* control(int parameter) const { return editor->controlForParameter(parameter); }

    os::FakeSettingsStore settings;
    os::ScopedPlatform fakes;
    std::optional<os::ScopedPlatform> clockScope;
    int scale = 100;
};

// What each gesture left behind, read the same way at each scale.
struct Outcome {
    std::string what;
    float value;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.what << " = " << o.value; }

TEST_F(ScaledBehaviourTest, EveryGestureDoesAt200PercentWhatItDoesAt100)
{
    std::vector<Outcome> outcomes[2];
    float inputBefore = 0.0f;
    for (int run = 0; run < 2; ++run) {
        openAt(run == 0 ? 100 : 200);
        inputBefore = parameter(kInput);
        std::vector<Outcome>& out = outcomes[run];
        const auto record = [&](const std::string& what, float value) { out.push_back({what, value}); };
        // Drags: N physical pixels at 200 % move as N / 2 do at 100 %.
        for (int p : {kInput, kFbck, kMix, kRate}) {
            dragFrom(centreOf(control(p)), 0, -7, 5);
            record("drag up " + std::to_string(p), parameter(p));
            dragFrom(centreOf(control(p)), 3, 5, 3);
            record("drag down " + std::to_string(p), parameter(p));
        }
        dragFrom(centreOf(editor->getCentreSlider()), 0, -3, 4);
        record("centre slider", parameter(kDlyTime));
        // Both halves of the mode switch, the step buttons and the program stepper.
        pressAt(quarter(editor->getModeSwitch(), true));
        record("mode switch right half", parameter(kDlyClk));
        pressAt(quarter(editor->getModeSwitch(), false));
        record("mode switch left half", parameter(kDlyClk));
        pressAt(centreOf(editor->getRightStepButton()));
        record("right step", parameter(kDlyTime));
        pressAt(centreOf(editor->getLeftStepButton()), kLButton | kShift);
        record("left step, Shift", parameter(kDlyTime));
        effect->selectProgram(5);
        pressAt(quarter(editor->getProgramStepper(), true));
        record("stepper right half", static_cast<float>(effect->getCurrentProgramIndex()));
        pressAt(quarter(editor->getProgramStepper(), false));
        pressAt(quarter(editor->getProgramStepper(), false));
        record("stepper left half twice", static_cast<float>(effect->getCurrentProgramIndex()));
        // The wheel over a knob, found from the pointer.
        const CPoint depth = physical(centreOf(control(kDepth)));
        headless->setPointer(depth.h, depth.v, 0);
        headless->queueWheel(depth.h, depth.v, 2.0f);
        editor->idle();
        record("wheel", parameter(kDepth));
        // Hover: the mouse-over frame of a button follows the pointer.
        hoverAt(centreOf(editor->getBankLoadButton()));
        record("hover on", editor->getBankLoadButton()->getValue());
        hoverAt(kEmptyPanel);
        record("hover off", editor->getBankLoadButton()->getValue());
        const CRect edge = editor->getBankLoadButton()->getViewSize();
        hoverAt(CPoint(edge.right - 1, edge.bottom - 1));
        record("hover at the last pixel", editor->getBankLoadButton()->getValue());
        editor->close();
    }
    EXPECT_EQ(outcomes[1], outcomes[0]);
    // Each gesture did something (a scale that ignored the mouse would pass the comparison).
    const std::vector<Outcome>& done = outcomes[0];
    ASSERT_EQ(done.size(), 19u);
    EXPECT_GT(done[0].value, inputBefore); // input dragged up
    EXPECT_EQ(done[9].value, 1.0f);        // mode switch: right half is clock
    EXPECT_EQ(done[10].value, 0.0f);       // left half is delay
    EXPECT_EQ(done[13].value, 6.0f);       // program 5 -> 6
    EXPECT_EQ(done[14].value, 4.0f);       // -> 5 -> 4
    EXPECT_EQ(done[16].value, hoverValue);
    EXPECT_EQ(done[17].value, 0.0f);
    EXPECT_EQ(done[18].value, hoverValue) << "the last pixel of a button is the button's";
}

// A pointer between two logical pixels belongs to the one it lies in: at
// 200 %, 3 and 6 physical pixels up are the logical pixels 2 and 3 up (not
// 1.5 rounded to either side), so the knob moves as the 100 % drag 2, 3.
TEST_F(ScaledBehaviourTest, APhysicalPositionCountsAsTheLogicalPixelItLiesIn)
{
    float moved[2] = {};
    float before = 0.0f;
    for (int run = 0; run < 2; ++run) {
        openAt(run == 0 ? 100 : 200);
        before = parameter(kOutput);
        const CPoint from = centreOf(control(kOutput));
        const CPoint q = physical(from);
        if (run == 0)
            click(q.h, q.v, kLButton, {{CPoint(q.h, q.v - 2), kLButton}, {CPoint(q.h, q.v - 3), kLButton}});
        else
            click(q.h, q.v, kLButton, {{CPoint(q.h, q.v - 3), kLButton}, {CPoint(q.h, q.v - 6), kLButton}});
        moved[run] = parameter(kOutput);
        editor->close();
    }
    EXPECT_EQ(moved[1], moved[0]);
    EXPECT_NE(moved[0], before);
}

TEST_F(ScaledBehaviourTest, TheNameFieldAndTheProgramListAt200Percent)
{
    effect->selectProgram(5);
    openAt(200);
    effect->selectProgram(5);
    editor->idle();
    const CPoint field = physical(centreOf(editor->getProgramNameEdit()));
    click(field.h, field.v, kLButton);
    ASSERT_TRUE(editor->getProgramNameEdit()->isEditing());
    for (int i = 0; i < 30; ++i)
        headless->queueKey(0, kVKeyBack);
    for (char c : std::string("Wide"))
        headless->queueKey(c);
    headless->queueKey(0, kVKeyReturn);
    editor->idle();
    char name[CProgram::kNameSize] = {};
    effect->getProgramRecord(5)->getName(name);
    EXPECT_STREQ(name, "Wide");

    // The list opens below its control, twice the size, and an entry is
    // chosen where it is drawn.
    COptionMenu* menu = editor->getProgramMenu();
    CDrawContext* context = editor->getFrame()->createDrawContext();
    const CRect logical = menu->popupRect(context);
    context->forget();
    const CPoint entry9 = physical(CPoint(logical.left + 20, logical.top + 1 + 9 * COptionMenu::kItemHeight + 7));
    const CPoint opener = physical(centreOf(menu));
    click(opener.h, opener.v, kLButton, {{opener, kLButton}, {entry9, kLButton}, {entry9, 0}});
    EXPECT_EQ(headless->popupArea(), CRect(2 * logical.left, 2 * logical.top, 2 * logical.right, 2 * logical.bottom));
    EXPECT_EQ(headless->popupScreen().width(), 2 * logical.width());
    EXPECT_EQ(headless->popupArea().height(), 2 * (17 * COptionMenu::kItemHeight + 2));
    EXPECT_EQ(effect->getCurrentProgramIndex(), 9);
}

// The about picture over the whole panel is drawn from its own picture at
// the scale, and a click on it at the scale takes it away.
TEST_F(ScaledBehaviourTest, TheAboutScreenAt200PercentIsItsPictureDrawnAtTheScale)
{
    openAt(200);
    const gui::RgbaSurface before = headless->screen();
    const CPoint logo = physical(centreOf(editor->getAboutScreen()));
    press(logo.h, logo.v, kLButton);
    editor->idle();
    ASSERT_EQ(editor->getAboutScreen()->getValue(), 1.0f);
    CBitmap about(kPanelControls[kPanelControlCount - 1].bitmap);
    const gui::RgbaSurface& picture = about.getPixels(200);
    ASSERT_EQ(picture.width(), 1740);
    ASSERT_EQ(picture.height(), 202);
    EXPECT_EQ(differingPixels(headless->screen(), picture, 3).count, 0);
    press(logo.h, logo.v, kLButton);
    editor->idle();
    EXPECT_EQ(editor->getAboutScreen()->getValue(), 0.0f);
    EXPECT_EQ(differingPixels(headless->screen(), before, 3).count, 0);
}

// The menu of scales: where a right press opens it, and what its entries do.
TEST_F(ScaledBehaviourTest, ARightPressOnAnEmptyPartOfThePanelOpensTheMenuOfScales)
{
    struct Case {
        int from;
        CPoint where;
        int entry; // chosen with a left click; -1: a click outside closes it
        int after;
    };
    const Case cases[] = {
        {100, kEmptyPanel, 2, 200},  {200, kEmptyPanel, 1, 150}, {150, kEmptyStrip, 0, 100},
        {200, kEmptyStrip, -1, 200}, {100, kEmptyPanel, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " % at " + std::to_string(c.where.h) + "," + std::to_string(c.where.v) +
                     ", entry " + std::to_string(c.entry));
        settings.erase(kProductKey, AEffGUIEditor::kScaleValue);
        openAt(c.from);
        ASSERT_EQ(editor->getFrame()->getViewAt(c.where), nullptr) << "not an empty part of the panel";
        host.calls.clear();
        const PointerState opened = at(c.where, kRButton);
        const CPoint item = CPoint(c.where.h + 20, c.where.v + 1 + std::max(c.entry, 0) * COptionMenu::kItemHeight + 7);
        const PointerState on = at(c.entry >= 0 ? item : CPoint(c.where.h - 5, c.where.v - 5), 0);
        // Released where it opened (on no entry: it stays open), then a click.
        click(opened.where.h, opened.where.v, kRButton,
              {opened, {opened.where, 0}, on, {on.where, kLButton}, {on.where, kLButton}, on});
        EXPECT_EQ(headless->popupOpenCount(), 1);
        EXPECT_EQ(headless->popupArea().height(), scaled(3 * COptionMenu::kItemHeight + 2, c.from));
        EXPECT_FALSE(headless->popupOpen());
        editor->idle(); // the panel is rebuilt here, after the click
        EXPECT_EQ(editor->scale(), c.after);
        EXPECT_EQ(headless->screen().width(), scaled(870, c.after));
        EXPECT_EQ(headless->screen().height(), scaled(101, c.after));
        const auto* stored = settings.find(kProductKey, AEffGUIEditor::kScaleValue);
        if (c.entry < 0) {
            EXPECT_EQ(stored, nullptr);
        } else {
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(std::get<uint32_t>(*stored), static_cast<uint32_t>(c.after));
        }
        const size_t asked = host.callsOf(audioMasterSizeWindow).size();
        EXPECT_EQ(asked, c.after != c.from ? 1u : 0u);
        if (asked) {
            EXPECT_EQ(host.callsOf(audioMasterSizeWindow)[0].index, scaled(870, c.after));
        }
        editor->close();
    }
}

TEST_F(ScaledBehaviourTest, ARightPressOnAControlOpensNoMenuOfScales)
{
    openAt(200);
    const std::vector<const CView*> controls = {control(kFbck), editor->getModeSwitch(), editor->getProgramMenu(),
                                                editor->getProgramNameEdit(), editor->getBankLoadButton()};
    for (const CView* view : controls) {
        const CPoint q = physical(centreOf(view));
        click(q.h, q.v, kRButton, {{q, kRButton}, {q, 0}});
        editor->idle();
        EXPECT_EQ(editor->scale(), 200) << view->getClassName();
    }
    const int opened = headless->popupOpenCount();
    EXPECT_EQ(settings.find(kProductKey, AEffGUIEditor::kScaleValue), nullptr);
    // The same press on the empty panel does open it (so the menu would have shown).
    const CPoint empty = physical(kEmptyPanel);
    click(empty.h, empty.v, kRButton, {{empty, kRButton}, {empty, 0}});
    EXPECT_EQ(headless->popupOpenCount(), opened + 1);
    EXPECT_EQ(opened, 0);
}

// The choice through the menu, in a settings file of a temporary home: a
// new instance (another plug-in in the host, or the next session) opens at
// it, and answers its size before it opens.
TEST_F(ScaledBehaviourTest, TheChoiceSurvivesANewInstanceThroughTheSettingsFile)
{
    TempFolder home("tyx-scale-home");
    os::FileSettingsStore file(home.path() + "/Tyx70.settings");
    {
        os::ScopedPlatform inFile(os::Services{&file, nullptr, nullptr, nullptr, nullptr});
        openAt(100);
        const CPoint where = physical(kEmptyPanel);
        const CPoint item = physical(CPoint(kEmptyPanel.h + 20, kEmptyPanel.v + 1 + 1 * COptionMenu::kItemHeight + 7));
        click(where.h, where.v, kRButton, {{where, kRButton}, {item, kRButton}, {item, 0}}); // released on "150 %"
        editor->idle();
        EXPECT_EQ(editor->scale(), 150);
        editor->close();
        effect.reset();
        clockScope.reset(); // over inFile: goes first (its clock went with the editor)
        {
            gui::HeadlessClock clock;
            os::ScopedPlatform ticks(os::Services{nullptr, nullptr, nullptr, nullptr, &clock});
            ScriptedTyx another(RecordingHost::callback);
            ERect* r = nullptr;
            ASSERT_TRUE(another.getEditor()->getRect(&r));
            EXPECT_EQ(r->right - r->left, 1305);
            EXPECT_EQ(r->bottom - r->top, 152);
        }
    }
    EXPECT_TRUE(settings.writes.empty()) << "the choice went to the file";
    std::unique_ptr<os::SettingsKey> key = file.openForRead(kProductKey);
    uint32_t stored = 0;
    ASSERT_TRUE(key && key->readDword(AEffGUIEditor::kScaleValue, stored));
    EXPECT_EQ(stored, 150u);
}

} // namespace
} // namespace tyx::test
