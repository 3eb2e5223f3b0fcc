// The preset strip through the headless backend: what open builds, the
// name field, the list and the stepper, the controller display, the
// mouse-over frames, learn and unlearn, the file buttons' actions, and the
// buttons' own mouse rules.
#include "EditorUiTestSupport.h"
#include "RecordingListener.h"

#include "COptionMenu.h"
#include "CPSKickButton.h"
#include "CPSOnOffButton.h"
#include "CPSRockerSwitch.h"
#include "CParamDisplay.h"
#include "CPresetSystemListener.h"
#include "CSaveLoadButton.h"
#include "CTextEdit.h"
#include "ControllerNames.h"
#include "FakeFileDialog.h"
#include "FakeMessageBox.h"
#include "FakeSettingsStore.h"
#include "FileContents.h"
#include "MidiEventList.h"
#include "PresetButtonValues.h"
#include "SettingsKeys.h"
#include "TempFolder.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace tyx::test {
namespace {

// Points in the editor's own coordinates, each inside the control it is named for. The control
// table in the first test gives the edges: the menu, for example, spans 239 to 250 across and 88
// to 98 down, and (244, 93) is its middle.
constexpr CPoint kNameField(182, 93);
constexpr CPoint kMenu(244, 93);
constexpr CPoint kStepperLeft(258, 93);
constexpr CPoint kStepperRight(276, 93);
constexpr CPoint kFbckKnob(217, 42);
constexpr CPoint kDisplay(540, 45);
constexpr CPoint kLeftStep(436, 40);
constexpr CPoint kBypassLed(343, 61);
constexpr CPoint kEmptyPanel(20, 10);
constexpr CPoint kBankLoad(346, 93);
constexpr CPoint kDefaultBank(398, 93);
constexpr CPoint kLearn(824, 93);
constexpr CPoint kUnlearn(841, 93);

// As text, so that a failed comparison prints all four edges of both rectangles.
std::string describe(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The fixture puts fakes in place of the settings, the file dialog and the message box, so that a
// test can read what the strip asked of them. The order of the members matters: `services` points
// to the three fakes, so it is declared last, built after them and gone before them.
class StripTest : public EditorUiTest {
protected:
    StripTest() : services(os::Services{&settings, &dialog, &messages, nullptr, nullptr}) {}

    // Read from the effect's own record, so that comparing it with the field or the list checks
    // the editor against the effect and not against itself.
    std::string programName(int index)
    {
        char name[CProgram::kNameSize] = {};
        effect->getProgramRecord(index)->getName(name);
        return name;
    }
    // The pointer resting at p with no button; one idle shows what it is over.
    void hoverAt(const CPoint& p)
    {
        headless->setPointer(p.h, p.v, 0);
        editor->idle();
    }
    // The text the display makes of its present value, taken without looking at pixels.
    std::string displayed()
    {
        char text[CParamDisplay::kStringSize] = {};
        CParamDisplay* display = editor->getMidiDisplay();
        display->getDisplayString(display->getValue(), text);
        return text;
    }
    // Only queues the keys. The tests call editor->idle() afterwards, before they look at what the
    // keys did.
    void type(const std::string& text)
    {
        for (char c : text)
            headless->queueKey(c);
    }

    os::FakeSettingsStore settings;
    os::FakeFileDialog dialog;
    os::FakeMessageBox messages;
    os::ScopedPlatform services;
};

TEST_F(StripTest, OpenBuildsTheFourteenControlsOnTopWithProgramFiveShown)
{
    // Selected before the window exists, so the field and the list have to take the program from
    // the effect as they are built.
    effect->selectProgram(5);
    openEditor();
    CFrame* frame = editor->getFrame();
    // The 28 views of the panel come first and the strip's 14 follow, so strip view i is found at
    // 28 + i.
    ASSERT_EQ(frame->getNbViews(), 28 + 14);
    struct Row {
        int32_t tag;
        CRect rect;
        const char* className;
    };
    // In the order the views sit in the frame, which is not the order of their tags: the list with
    // tag 45 comes second, between 33 and 34.
    const Row rows[] = {
        {33, {127, 88, 238, 98}, "CTextEdit"},     {45, {239, 88, 250, 98}, "COptionMenu"},
        {34, {255, 88, 279, 99}, "CRockerSwitch"}, {35, {334, 86, 359, 100}, "CKickButton"},
        {36, {360, 86, 384, 100}, "CKickButton"},  {46, {386, 86, 411, 100}, "CKickButton"},
        {37, {69, 86, 94, 100}, "CKickButton"},    {38, {95, 86, 120, 100}, "CKickButton"},
        {39, {722, 88, 808, 98}, "CParamDisplay"}, {40, {817, 86, 831, 100}, "COnOffButton"},
        {41, {644, 86, 669, 100}, "CKickButton"},  {42, {670, 86, 695, 100}, "CKickButton"},
        {43, {696, 86, 721, 100}, "CKickButton"},  {44, {834, 86, 848, 100}, "COnOffButton"},
    };
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE("strip view " + std::to_string(i));
        auto* control = dynamic_cast<CControl*>(frame->getView(28 + i));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getTag(), rows[i].tag);
        EXPECT_EQ(describe(control->getViewSize()), describe(rows[i].rect));
        EXPECT_STREQ(control->getClassName(), rows[i].className); // no class names of their own
    }
    EXPECT_EQ(editor->getProgramNameEdit()->getText(), programName(5));
    COptionMenu* menu = editor->getProgramMenu();
    // Entries 0 to 16, all in one column; the last is compared by name below, where a list one
    // entry short would show.
    EXPECT_EQ(menu->getNbEntries(), 17);
    EXPECT_EQ(menu->getCurrent(), 5);
    EXPECT_EQ(menu->getNbItemsPerColumn(), 17);
    EXPECT_EQ(menu->getStyle(), kNoDrawStyle | kCheckStyle);
    EXPECT_EQ(std::string(menu->getEntry(16)), programName(16));
    EXPECT_EQ(editor->getLearnButton()->getValue(), 0.0f);
    // Action 1 saves the bank and action 6 selects the default bank, as
    // FileActionsRunTheirOperationWhilePressedAndActionSevenNothing spells out.
    EXPECT_EQ(editor->getBankSaveButton()->getFileAction(), 1);
    EXPECT_EQ(editor->getDefaultBankButton()->getFileAction(), 6);
}

TEST_F(StripTest, OpenSwitchesLearnAndUnlearnOffButASnapshotLeavesThemAlone)
{
    // Armed before any window is open, so whatever switches it off later must be an opening.
    effect->armLearn();
    // The snapshot replaces the backend, and with it the fixture's clock:
    // a clock of the test's own from here to the end.
    tyx::gui::HeadlessClock ownClock;
    // Starts at the time the fixture's clock had reached, so that time does not jump for the
    // effect and the editor.
    ownClock.now = clock().now;
    os::ScopedPlatform clockOfItsOwn(os::Services{nullptr, nullptr, nullptr, nullptr, &ownClock});
    std::vector<uint8_t> rgba(870 * 101 * 4);
    ASSERT_TRUE(editor->drawSnapshot(rgba.data(), 870, 101)); // a whole open and close
    EXPECT_TRUE(effect->isLearnArmed());
    // The editor takes ownership of the new backend. The plain pointer is fetched before the move,
    // because the fixture's helpers go on reaching the backend through `headless`.
    auto backend = std::make_unique<tyx::gui::HeadlessBackend>();
    headless = backend.get();
    editor->setWindowBackend(std::move(backend));
    openEditor();
    EXPECT_FALSE(effect->isLearnArmed());
    // The same for unlearn, this time armed while the window is open and checked after a close and
    // a second open.
    effect->armUnlearn();
    editor->close();
    openEditor();
    EXPECT_FALSE(effect->isUnlearnArmed());
    effect.reset(); // while the clock is there
}

TEST_F(StripTest, TheStepperStepsWithoutWrapAndItsMiddleColumnIsTheLeftHalf)
{
    struct Case {
        int from;
        CPoint where;
        int expected;
    };
    // The first two cases stand at the ends, 16 and 0, and must stay there. The stepper spans 255
    // to 279, so half its width is 12 and column 267 is where the halves meet; a press there from
    // program 5 gives 4.
    const Case cases[] = {
        {16, kStepperRight, 16}, {0, kStepperLeft, 0},         {5, kStepperRight, 6},
        {5, kStepperLeft, 4},    {5, CPoint(255 + 12, 93), 4}, // left edge + half: the left half
    };
    openEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case sets its own start, so none depends on where the one before it ended.
        effect->selectProgram(c.from);
        press(c.where.h, c.where.v, kLButton);
        EXPECT_EQ(effect->getCurrentProgramIndex(), c.expected);
        EXPECT_EQ(editor->getProgramMenu()->getCurrent(), c.expected);
        EXPECT_EQ(editor->getProgramNameEdit()->getText(), programName(c.expected));
        // The pointer may still rest on the stepper, so a mouse-over value of 0.5 either way is as
        // good as 0; a full 1 would be a press left standing.
        EXPECT_NE(std::fabs(editor->getProgramStepper()->getValue()), 1.0f); // not pressed after the press
    }
}

TEST_F(StripTest, AModifierHeldAfterTheButtonKeepsTheStepperPressUntilAllIsReleased)
{
    openEditor();
    effect->selectProgram(3);
    hoverAt(kStepperRight); // the press starts from the mouse-over value
    // The left button is already up in the first scripted state. Shift alone carries the press on,
    // over the control and then away from it, until the last state holds nothing.
    click(kStepperRight.h, kStepperRight.v, kLButton,
          {{kStepperRight, kShift}, {kStepperRight, kShift}, {CPoint(300, 50), kShift}, {CPoint(300, 50), 0}});
    // +1 on the right half, then the entry value (+0.5) off the control:
    // one step only.
    EXPECT_EQ(effect->getCurrentProgramIndex(), 4);
    EXPECT_EQ(headless->scriptLeft(), 0u); // the press lasted through every shifted state
}

TEST_F(StripTest, RenamingInTheFieldRenamesTheCurrentProgramInTheEffectTheListAndTheHost)
{
    effect->selectProgram(5);
    openEditor();
    // With the list on 2 and the effect on 5, a rename that followed the list would land on the
    // wrong program; the check on entry 2 below would catch it.
    editor->getProgramMenu()->setCurrent(2); // the list may show another entry
    click(kNameField.h, kNameField.v, kLButton);
    ASSERT_TRUE(editor->getProgramNameEdit()->isEditing());
    EXPECT_TRUE(headless->hasKeyboardFocus());
    const size_t before = host.callsOf(audioMasterUpdateDisplay).size();
    // The result below shows that a name keeps 24 characters, so 30 backspaces empty the field
    // whatever name it held, and the surplus ones must do no harm.
    for (int i = 0; i < 30; ++i)
        headless->queueKey(0, kVKeyBack);
    // Lets the deletions take effect before the new name is typed.
    editor->idle();
    type("A name longer than twenty-four characters");
    headless->queueKey(0, kVKeyReturn);
    editor->idle();
    EXPECT_FALSE(editor->getProgramNameEdit()->isEditing());
    EXPECT_FALSE(headless->hasKeyboardFocus());
    // 41 characters were typed and the first 24 are kept, which cuts "twenty-four" after its t.
    EXPECT_EQ(programName(5), "A name longer than twent");
    EXPECT_EQ(std::string(editor->getProgramMenu()->getEntry(5)), "A name longer than twent");
    EXPECT_EQ(editor->getProgramNameEdit()->getText(), programName(5));
    EXPECT_NE(std::string(editor->getProgramMenu()->getEntry(2)), programName(5));
    // Compared with the count from before the edit, since opening and selecting may already have
    // caused such calls.
    EXPECT_GT(host.callsOf(audioMasterUpdateDisplay).size(), before);

    // Escape keeps the name; keys from the host (effEditKeyDown) edit too.
    click(kNameField.h, kNameField.v, kLButton);
    VstKeyCode key{'x', 0, 0};
    EXPECT_TRUE(editor->onKeyDown(key));
    VstKeyCode escape{0, kVKeyEscape, 0};
    EXPECT_TRUE(editor->onKeyDown(escape));
    EXPECT_EQ(programName(5), "A name longer than twent");
}

TEST_F(StripTest, TheHostRenamingAProgramShowsInTheListAndTheField)
{
    effect->selectProgram(4);
    openEditor();
    // An array and not a literal, because setProgramName takes a pointer to writable characters.
    char name[] = "Hosted";
    effect->setProgramName(name);
    editor->idle();
    EXPECT_EQ(std::string(editor->getProgramMenu()->getEntry(4)), "Hosted");
    EXPECT_EQ(editor->getProgramNameEdit()->getText(), std::string("Hosted"));
}

TEST_F(StripTest, ChoosingFromTheListSelectsTheProgramAndTheHostSeesItsParameters)
{
    openEditor();
    const CRect popup = editor->getProgramMenu()->popupRect(nullptr);
    // One pixel of edge, nine whole entries, then 7 pixels down into entry 9. The popup's place is
    // worked out before the click, so that the script can name the point in advance.
    const CPoint entry9(popup.left + 20, popup.top + 1 + 9 * COptionMenu::kItemHeight + 7);
    // Whatever the host is told from here on comes from the choice in the list.
    host.calls.clear();
    // One press throughout: down on the menu, dragged with the button held to entry 9, and
    // released there.
    click(kMenu.h, kMenu.v, kLButton, {{kMenu, kLButton}, {entry9, kLButton}, {entry9, 0}});
    EXPECT_EQ(headless->popupArea().height(), 17 * COptionMenu::kItemHeight + 2); // one column of 17
    EXPECT_EQ(effect->getCurrentProgramIndex(), 9);
    EXPECT_EQ(editor->getProgramMenu()->getCurrent(), 9);
    EXPECT_EQ(editor->getProgramNameEdit()->getText(), programName(9));
    // Every sound parameter has to be reported, whether or not its value differs between the two
    // programs.
    for (int p = 0; p < kNumSoundParameters; ++p)
        EXPECT_FALSE(automatesOf(p).empty()) << p;
}

TEST_F(StripTest, TheDisplayNamesTheControllerOfTheControlUnderTheMouse)
{
    // The parameter comes first and the controller second: parameter 6, Fbck, gets controller 7,
    // and parameter 3, the one under kDisplay, gets controller 1.
    effect->bindController(6, 7);
    effect->bindController(3, 1);
    openEditor();
    struct Case {
        CPoint where;
        const char* shown;
    };
    // Blank is for places that have no controller to name. A knob that could have one but has none
    // is another case: it shows the kNotAssignedName text, as the end of the test checks.
    const Case bound[] = {
        {kFbckKnob, controllerName(7)},
        {kDisplay, controllerName(1)},
        {kLeftStep, ""},
        {kBypassLed, ""},
        {kEmptyPanel, ""},
    };
    for (const Case& c : bound) {
        hoverAt(c.where);
        // For the failure message only. The view at the point need not be a control, hence the
        // cast and the -1.
        const auto* under = dynamic_cast<CControl*>(editor->getFrame()->getViewAt(c.where));
        EXPECT_EQ(displayed(), c.shown) << c.where.h << "," << c.where.v << " tag " << (under ? under->getTag() : -1);
    }
    effect->unbindParameter(6);
    hoverAt(kFbckKnob);
    EXPECT_EQ(displayed(), controllerName(kNotAssignedName));
    // Were this name empty, the first case could not be told from a blank display.
    EXPECT_STRNE(controllerName(7), "");
}

TEST_F(StripTest, ButtonsShowTheirMouseOverFrameAndALearnButtonThatIsOnStaysOn)
{
    openEditor();
    CSaveLoadButton* load = editor->getBankLoadButton();
    hoverAt(kBankLoad);
    EXPECT_EQ(load->getValue(), hoverValue);
    editor->getFrame()->redrawDirty();
    hoverAt(kEmptyPanel);
    EXPECT_EQ(load->getValue(), 0.0f);
    hoverAt(kStepperLeft);
    EXPECT_EQ(editor->getProgramStepper()->getValue(), -0.5f);
    hoverAt(kStepperRight);
    EXPECT_EQ(editor->getProgramStepper()->getValue(), 0.5f);
    hoverAt(CPoint(267, 93)); // the shared column: the left half first
    EXPECT_EQ(editor->getProgramStepper()->getValue(), 0.5f);

    click(kLearn.h, kLearn.v, kLButton);
    EXPECT_EQ(editor->getLearnButton()->getValue(), CPSOnOffButton::kOnValue);
    // Moving on and off is what took the load button back to 0 above; a button that is on must not
    // lose its value that way.
    hoverAt(kLearn);
    hoverAt(kEmptyPanel);
    EXPECT_EQ(editor->getLearnButton()->getValue(), CPSOnOffButton::kOnValue);
    EXPECT_TRUE(effect->isLearnArmed());
}

// The effect's armed flags and the buttons' values are separate state, so both are checked after a
// switch: arming one mode has to clear the other's flag and also put its button back to 0.
TEST_F(StripTest, LearnAndUnlearnExcludeEachOther)
{
    openEditor();
    click(kUnlearn.h, kUnlearn.v, kLButton);
    EXPECT_TRUE(effect->isUnlearnArmed());
    click(kLearn.h, kLearn.v, kLButton);
    EXPECT_TRUE(effect->isLearnArmed());
    EXPECT_FALSE(effect->isUnlearnArmed());
    EXPECT_EQ(editor->getUnlearnButton()->getValue(), 0.0f);
    click(kUnlearn.h, kUnlearn.v, kLButton);
    EXPECT_TRUE(effect->isUnlearnArmed());
    EXPECT_FALSE(effect->isLearnArmed());
    EXPECT_EQ(editor->getLearnButton()->getValue(), 0.0f);
    click(kUnlearn.h, kUnlearn.v, kLButton); // off again
    EXPECT_FALSE(effect->isUnlearnArmed());
}

TEST_F(StripTest, ALearnedControllerTurnsTheButtonOffAndShowsInTheDisplay)
{
    openEditor();
    click(kLearn.h, kLearn.v, kLButton);
    // Moving the knob is what names the target; the controller event below then binds to parameter
    // 6.
    drag(kFbckKnob.h, kFbckKnob.v, 0, -2, 3); // the learn target: Fbck
    hoverAt(kFbckKnob);
    // A control change on the first MIDI channel: controller 21 with value 64.
    MidiEventList controller21({{0xB0, 21, 64}});
    effect->processEvents(controller21.events());
    EXPECT_EQ(effect->getParameterController(6), 21);
    editor->idle(); // the end of the learn is shown at the next idle
    EXPECT_EQ(editor->getLearnButton()->getValue(), 0.0f);
    EXPECT_EQ(displayed(), controllerName(21));
}

// An end of learn or unlearn (from any thread) is shown at the next idle,
// by the effect's state then: a mode armed again meanwhile keeps its button on.
TEST_F(StripTest, TheEndOfALearnIsShownAtTheNextIdleUnlessTheModeIsArmedAgain)
{
    openEditor();
    for (const CPoint& at : {kLearn, kUnlearn}) {
        // Both points share the same height, so the horizontal position alone tells them apart.
        const bool learn = at.h == kLearn.h;
        CControl* button = learn ? static_cast<CControl*>(editor->getLearnButton()) : editor->getUnlearnButton();
        click(at.h, at.v, kLButton);
        ASSERT_EQ(button->getValue(), CPSOnOffButton::kOnValue);
        // Only the editor hears of an end here, while the effect stays armed. The idle goes by the
        // effect's state, so the button must remain on.
        learn ? editor->learnEnded() : editor->unlearnEnded(); // an end that a new arming overtook
        editor->idle();
        EXPECT_EQ(button->getValue(), CPSOnOffButton::kOnValue) << at.h;
        // Now the mode really ends in the effect. The button still shows on until the idle,
        // because the end may be reported from a thread that must not touch the controls.
        learn ? effect->endLearn() : effect->endUnlearn();
        EXPECT_EQ(button->getValue(), CPSOnOffButton::kOnValue) << at.h;
        editor->idle();
        EXPECT_NE(button->getValue(), CPSOnOffButton::kOnValue) << at.h; // off, or its mouse-over frame
    }
}

TEST_F(StripTest, ControlClickClearsTheDefaultBankAndControlShiftClickChoosesOne)
{
    // A default bank is already stored, so the clearing has something to replace.
    settings.set(kProductKey, kDefaultBankFileValue, std::string("old.tyb"));
    openEditor();
    press(kDefaultBank.h, kDefaultBank.v, kLButton | kControl);
    EXPECT_TRUE(dialog.requests.empty());
    ASSERT_FALSE(settings.writes.empty());
    EXPECT_EQ(settings.writes.front().name, kDefaultBankFileValue);
    EXPECT_EQ(std::get<std::string>(settings.writes.front().value), "");
    // Shift added to Control turns the clearing into a choice, so this press is the first to ask
    // for a dialog.
    press(kDefaultBank.h, kDefaultBank.v, kLButton | kControl | kShift);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].title, "Select default bank...");
    EXPECT_EQ(editor->getDefaultBankButton()->getValue(), hoverValue); // released, the mouse still on it
}

// A listener that records which file operation ran.
struct FileOperations : CPresetSystemListener {
    std::vector<std::string> ran;
    // Recorded too, so a press that also reported a plain change of value would show up as an
    // extra entry.
    void valueChanged(CControl*) override { ran.push_back("valueChanged"); }
    void loadBank(void*) override { ran.push_back("loadBank"); }
    void saveBank(void*) override { ran.push_back("saveBank"); }
    void selectDefaultBank(void*) override { ran.push_back("selectDefaultBank"); }
    void loadPreset(void*) override { ran.push_back("loadPreset"); }
    void savePreset(void*) override { ran.push_back("savePreset"); }
    void loadMidiSettingsFile(void*) override { ran.push_back("loadMidiSettingsFile"); }
    void saveMidiSettingsFile(void*) override { ran.push_back("saveMidiSettingsFile"); }
    void clearDefaultBank(void*) override { ran.push_back("clearDefaultBank"); }
};

TEST_F(StripTest, FileActionsRunTheirOperationWhilePressedAndActionSevenNothing)
{
    openEditor();
    // The index is the button's action number, from 0 for loadBank to 6 for selectDefaultBank. The
    // null entry stands for action 7, which must run nothing.
    const char* expected[] = {
        "loadBank",          "saveBank", "loadPreset", "savePreset", "loadMidiSettingsFile", "saveMidiSettingsFile",
        "selectDefaultBank", nullptr};
    for (int action = 0; action <= 7; ++action) {
        SCOPED_TRACE(action);
        FileOperations operations;
        auto* button = new CSaveLoadButton(CRect(0, 0, 25, 14), &operations, 50, 14, nullptr, CPoint(), action);
        editor->getFrame()->addView(button);
        // Stays at -1 if the host is never called during the press, and the check against
        // pressedValue then fails instead of passing unnoticed.
        float whileHeld = -1.0f;
        // The host's idle call arrives from inside the press, which is the one chance to see the
        // button held; after click() it is already back at 0.
        host.onCall = [&](VstInt32 opcode) {
            if (opcode == audioMasterIdle) whileHeld = button->getValue();
        };
        std::vector<PointerState> held(10, PointerState{CPoint(5, 5), kLButton});
        click(5, 5, kLButton, held);
        // The hook refers to locals of this round, so it is taken out before they go.
        host.onCall = nullptr;
        if (expected[action])
            EXPECT_EQ(operations.ran, std::vector<std::string>{expected[action]});
        else
            EXPECT_TRUE(operations.ran.empty());
        EXPECT_EQ(whileHeld, pressedValue);
        EXPECT_EQ(button->getValue(), 0.0f);
        // The button holds a pointer to this round's `operations`, so it leaves the frame before
        // that listener is destroyed.
        editor->getFrame()->removeView(button);
    }
}

// A dialog beside the caller that the test ends when it wants.
struct HeldDialog : os::FileDialog {
    struct Choice : os::PendingFileChoice {
        HeldDialog& owner;
        // Counted up here and down in the destructor, so `open` tells how many pending dialogs the
        // editor still keeps.
        explicit Choice(HeldDialog& owner) : owner(owner) { ++owner.open; }
        ~Choice() override { --owner.open; }
        // Reads the owner's flag at each call, so the test can end a dialog long after it was
        // started.
        bool finished() override { return owner.answered; }
        std::optional<std::string> chosen() override { return owner.answer; }
    };
    // The blocking way answers as a cancelled dialog and records no title, so a title in `titles`
    // proves that start() was used.
    std::optional<std::string> choose(const os::FileDialogRequest&) override { return std::nullopt; }
    std::unique_ptr<os::PendingFileChoice> start(const os::FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return std::make_unique<Choice>(*this);
    }
    std::vector<std::string> titles;
    int open = 0;
    bool answered = false;
    std::optional<std::string> answer;
};

TEST_F(StripTest, ADialogBesideTheHostIsFinishedAtAnIdleAndPressesWaitMeanwhile)
{
    HeldDialog held;
    // Replaces the fixture's dialog for this test. It is declared after `held`, and so is gone
    // before the dialog it points to.
    os::ScopedPlatform dialogs(os::Services{nullptr, &held, nullptr, nullptr, nullptr});
    TempFolder folder;
    const std::filesystem::path startDirectory = std::filesystem::current_path(); // the save makes the folder current
    openEditor();
    press(372, 93, kLButton); // bank save
    ASSERT_EQ(held.titles, std::vector<std::string>{"Save bank as..."});
    // The save dialog is still pending, so neither press may add a title or write a setting; the
    // two checks below cover one each.
    press(kBankLoad.h, kBankLoad.v, kLButton);                  // waits: nothing starts
    press(kDefaultBank.h, kDefaultBank.v, kLButton | kControl); // nor is the default bank cleared
    EXPECT_EQ(held.titles.size(), 1u);
    EXPECT_TRUE(settings.writes.empty());
    // Idles with the dialog unanswered, which must not finish it.
    idleAfter(20);
    held.answer = folder / "beside.tyb";
    held.answered = true;
    idleAfter(20);
    // A whole bank: 5 leading bytes and 17 program records of 96 bytes, 5 + 17 * 96 = 1637.
    EXPECT_EQ(readFile(folder / "beside.tyb").size(), 1637u);
    EXPECT_EQ(held.open, 0);

    // Closed with the dialog up: the dialog goes, its answer is dropped.
    held.answered = false;
    press(kBankLoad.h, kBankLoad.v, kLButton);
    ASSERT_EQ(held.open, 1);
    editor->close();
    EXPECT_EQ(held.open, 0);
    // A mark to look for. `held.answer` still names the bank saved above, so if the dropped dialog
    // were acted on after all, loading that bank would overwrite this value.
    effect->setParameter(6, 0.123f);
    openEditor();
    held.answered = true;
    idleAfter(20);
    EXPECT_FLOAT_EQ(effect->getParameter(6), 0.123f);
    // The save made the temporary folder current; this goes back before the folder is removed, so
    // that later tests start where this one did.
    std::filesystem::current_path(startDirectory);
}

TEST_F(StripTest, ClosingWhileTheNameIsEditedKeepsTheNameAndLeavesNoKeyboardFocus)
{
    openEditor();
    const std::string before = programName(0);
    click(kNameField.h, kNameField.v, kLButton);
    type("xyz");
    editor->idle();
    // Makes sure the edit really holds the focus; otherwise the check after close() would prove
    // nothing.
    ASSERT_TRUE(headless->hasKeyboardFocus());
    editor->close();
    EXPECT_FALSE(headless->hasKeyboardFocus());
    EXPECT_EQ(programName(0), before);
    // The reopened field has to be filled from the effect again and not from the text left
    // unfinished.
    openEditor();
    EXPECT_EQ(editor->getProgramNameEdit()->getText(), before);
}

TEST_F(StripTest, LearnEndingOnAnotherThreadWhileTheWindowOpensAndCloses)
{
    openEditor();
    // The ends and the reopenings meet in no fixed order, so no button value is checked
    // afterwards. The count only makes sure that ends were reported at all while the window came
    // and went.
    const int ends = reopenWhile([&](int) {
        editor->learnEnded();
        editor->unlearnEnded();
    });
    EXPECT_GT(ends, 0);
}

TEST_F(StripTest, AKickButtonPressEndsAtOnceWhenAModifierJoinsButHasToldItsListener)
{
    openEditor();
    struct Case {
        int32_t atPress;
        std::vector<PointerState> then;
        size_t roundsLeft; // scripted states the press did not use
    };
    const CPoint at(5, 5);
    // A plain press reads all three states up to the release. With Shift down from the start it
    // ends before reading any, so both are left. When Control joins in the first state, that one
    // is read and the press ends: 3 - 1 = 2 left.
    const Case cases[] = {
        {kLButton, {{at, kLButton}, {at, kLButton}, {at, 0}}, 0},
        {kLButton | kShift, {{at, kLButton | kShift}, {at, kLButton | kShift}}, 2},
        {kLButton, {{at, kLButton | kControl}, {at, kLButton}, {at, kLButton}}, 2},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        auto* button = new CPSKickButton(CRect(0, 0, 25, 14), &listener, 51, 14, nullptr);
        editor->getFrame()->addView(button);
        click(at.h, at.v, c.atPress, c.then);
        // One notice in each case, with the pressed value; the return to 0 is not reported.
        EXPECT_EQ(listener.values(), std::vector<float>{pressedValue});
        EXPECT_EQ(button->getValue(), 0.0f);
        EXPECT_EQ(headless->scriptLeft(), c.roundsLeft);
        editor->getFrame()->removeView(button);
    }
}

TEST_F(StripTest, AnOnOffButtonTurnsOnFromOffAndFromItsMouseOverFrame)
{
    openEditor();
    // Pairs of the value before the click and the value after it. The mouse-over value counts as
    // off, so it leads to on just as 0 does.
    const float cases[][2] = {
        {0.0f, CPSOnOffButton::kOnValue}, {hoverValue, CPSOnOffButton::kOnValue}, {CPSOnOffButton::kOnValue, 0.0f}};
    for (const auto& c : cases) {
        RecordingListener listener;
        auto* button = new CPSOnOffButton(CRect(0, 0, 14, 14), &listener, 52, nullptr);
        editor->getFrame()->addView(button);
        button->setValue(c[0]);
        // Alt is held along with the button, and the toggle must work all the same.
        click(5, 5, kLButton | kAlt);
        EXPECT_EQ(button->getValue(), c[1]);
        // Told exactly once, with the new value; the setValue() above must not have reached the
        // listener.
        EXPECT_EQ(listener.values(), std::vector<float>{c[1]});
        editor->getFrame()->removeView(button);
    }
}

} // namespace
} // namespace tyx::test
