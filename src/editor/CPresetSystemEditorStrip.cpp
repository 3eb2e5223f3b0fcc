// The preset strip of CPresetSystemEditor: building its 14 controls, what
// each does when it changes, and the idle work (controller display,
// mouse-over frames, program names). The file operations behind the file
// buttons are in CPresetSystemEditor.cpp.
#include "CPresetSystemEditor.h"

#include "CBitmap.h"
#include "CFrame.h"
#include "COptionMenu.h"
#include "CPSKickButton.h"
#include "CPSOnOffButton.h"
#include "CPSRockerSwitch.h"
#include "CPresetSystemEffect.h"
#include "CSaveLoadButton.h"
#include "CTextEdit.h"
#include "ControllerNames.h"
#include "FactoryBank.h"
#include "ParameterIndex.h"
#include "PresetButtonValues.h"
#include "Quantiser.h"

#include <cstring>
#include <new>

namespace tyx {

namespace {

constexpr int32_t kBottom = 101; // the window's bottom and right edges
constexpr int32_t kRight = 870;
constexpr int32_t kButtonFrame = 14; // one frame of the diskette buttons
constexpr int32_t kStepperFrame = 11;
constexpr int32_t kDelaySliderTags[] = {30, 31}; // the delay sliders count as DlyTime
constexpr CColor kStripInk{76, 76, 72, 255};
constexpr CColor kNameBack{215, 214, 204, 255};

// The display's value x names entry stepIndex(x, 130) of the controller table.
void controllerString(float value, char* string)
{
    std::snprintf(string, CParamDisplay::kStringSize, "%s", controllerName(stepIndex(value, kNumControllerNames)));
}

float controllerEntry(int entry) { return stepValue(entry, kNumControllerNames); }

// Font, colours and alignment shared by the name field and the display;
// the panel picture behind them as background.
void applyTextSettings(CParamDisplay* view, CBitmap* panel, const CRect& where)
{
    view->setFont(kNormalFontVerySmall);
    view->setFontColor(kStripInk);
    view->setFrameColor(kStripInk);
    view->setHoriAlign(kCenterText);
    view->setBackground(panel);
    view->setBackOffset(CPoint(where.left, where.top));
}

bool within(const CRect& r, const CPoint& p) // edges included on all four sides
{
    return p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom;
}

} // namespace

bool CPresetSystemEditor::open(void* parentWindow)
{
    (void)parentWindow;
    if (!frame || !effect) return false;
    buildStrip();
    if (!snapshotOpen) {
        if (CPresetSystemEffect* fx = presetEffect()) {
            fx->endLearn(); // both modes off, both buttons showing off
            fx->endUnlearn();
        }
    }
    namesChanged.store(false, std::memory_order_relaxed);
    return true;
}

void CPresetSystemEditor::buildStrip()
{
    CBitmap* panel = new (std::nothrow) CBitmap(128);
    aboutShown = 0;
    const int32_t B = kBottom, R = kRight;
    programNameRect = CRect(127, B - 13, 238, B - 3);
    programMenuRect = CRect(239, B - 13, 250, B - 3);
    programStepperRect = CRect(255, B - 13, 279, B - 2);
    stepperLeftRect = CRect(255, B - 13, 267, B - 2);
    stepperRightRect = CRect(267, B - 13, 279, B - 2);
    bankLoadRect = CRect(334, B - 15, 359, B - 1);
    bankSaveRect = CRect(360, B - 15, 384, B - 1);
    defaultBankRect = CRect(386, B - 15, 411, B - 1);
    presetLoadRect = CRect(69, B - 15, 94, B - 1);
    presetSaveRect = CRect(95, B - 15, 120, B - 1);
    midiDisplayRect = CRect(R - 148, B - 13, R - 62, B - 3);
    learnRect = CRect(R - 53, B - 15, R - 39, B - 1);
    midiLoadRect = CRect(R - 226, B - 15, R - 201, B - 1);
    midiSaveRect = midiLoadRect;
    midiSaveRect.offset(26, 0);
    midiStoreRect = midiSaveRect;
    midiStoreRect.offset(26, 0);
    unlearnRect = CRect(R - 36, B - 15, R - 22, B - 1);

    CPresetSystemEffect* fx = presetEffect();
    auto add = [&](auto* control) {
        if (control) frame->addView(control); // the frame takes over our reference
        return control;
    };
    auto bitmap = [](int32_t id) { return new (std::nothrow) CBitmap(id); };
    auto release = [](CBitmap* b) {
        if (b) b->forget();
    };
    auto fileButton = [&](const CRect& r, int32_t tag, CBitmap* b, int32_t action) {
        return add(new (std::nothrow) CSaveLoadButton(r, this, tag, kButtonFrame, b, CPoint(0, 0), action));
    };

    // 3: the name field.
    char name[CProgram::kNameSize] = {};
    const int current = fx ? fx->getCurrentProgramIndex() : 0;
    if (fx && fx->getProgramRecord(current)) fx->getProgramRecord(current)->getName(name);
    programNameEdit = new (std::nothrow) CTextEdit(programNameRect, this, kTagProgramName, name, nullptr, 0);
    if (programNameEdit) {
        applyTextSettings(programNameEdit, panel, programNameRect);
        programNameEdit->setBackColor(kNameBack);
    }
    add(programNameEdit);

    // 4: the program list, drawn by the panel's own icon.
    programMenu = new (std::nothrow) COptionMenu(programMenuRect, this, kTagProgramMenu);
    if (programMenu) {
        for (int i = 0; i < kNumPrograms; ++i) {
            char entry[CProgram::kNameSize] = {};
            if (fx && fx->getProgramRecord(i)) fx->getProgramRecord(i)->getName(entry);
            programMenu->addEntry(entry, i);
        }
        programMenu->setNbItemsPerColumn(kNumPrograms);
        programMenu->setStyle(kNoDrawStyle | kCheckStyle);
        programMenu->setCurrent(current);
    }
    add(programMenu);

    // 5: the stepper.
    CBitmap* arrows = bitmap(997);
    programStepper = add(new (std::nothrow) CPSRockerSwitch(programStepperRect, this, kTagProgramStepper, kStepperFrame,
                                                            arrows, CPoint(0, 0), kHorizontal));
    release(arrows);

    // 6, 7: bank and preset buttons.
    CBitmap* bankLoad = bitmap(993);
    CBitmap* bankSave = bitmap(994);
    CBitmap* defaultBank = bitmap(989);
    bankLoadButton = fileButton(bankLoadRect, kTagBankLoad, bankLoad, 0);
    bankSaveButton = fileButton(bankSaveRect, kTagBankSave, bankSave, 1);
    defaultBankButton = fileButton(defaultBankRect, kTagDefaultBank, defaultBank, 6);
    release(bankLoad), release(bankSave), release(defaultBank);
    CBitmap* presetLoad = bitmap(998);
    CBitmap* presetSave = bitmap(999);
    presetLoadButton = fileButton(presetLoadRect, kTagPresetLoad, presetLoad, 2);
    presetSaveButton = fileButton(presetSaveRect, kTagPresetSave, presetSave, 3);
    release(presetLoad), release(presetSave);

    // 8: the controller display and the learn button.
    CBitmap* learn = bitmap(996);
    CBitmap* store = bitmap(995);
    CBitmap* unlearn = bitmap(990);
    midiDisplay = new (std::nothrow) CParamDisplay(midiDisplayRect);
    if (midiDisplay) {
        midiDisplay->setTag(kTagMidiDisplay);
        midiDisplay->setStringConvert(controllerString);
        applyTextSettings(midiDisplay, panel, midiDisplayRect);
        midiDisplay->setValue(controllerEntry(kNoParameterName));
    }
    add(midiDisplay);
    learnButton = add(new (std::nothrow) CPSOnOffButton(learnRect, this, kTagLearn, learn));

    // 9, 10: MIDI file buttons, store, unlearn.
    CBitmap* midiLoad = bitmap(991);
    CBitmap* midiSave = bitmap(992);
    midiLoadButton = fileButton(midiLoadRect, kTagMidiLoad, midiLoad, 4);
    midiSaveButton = fileButton(midiSaveRect, kTagMidiSave, midiSave, 5);
    release(midiLoad), release(midiSave);
    midiStoreButton = add(new (std::nothrow) CPSKickButton(midiStoreRect, this, kTagMidiStore, kButtonFrame, store));
    unlearnButton = add(new (std::nothrow) CPSOnOffButton(unlearnRect, this, kTagUnlearn, unlearn));
    release(learn), release(store), release(unlearn);
    release(panel);
}

void CPresetSystemEditor::close()
{
    pendingDialog.reset(); // the dialog goes with the window; its answer is dropped
    dialogAnswer.reset();
    clearStrip(); // learnEnded/unlearnEnded on other threads never reach a button: nothing to wait for
}

void CPresetSystemEditor::clearStrip()
{
    programNameEdit = nullptr;
    programMenu = nullptr;
    programStepper = nullptr;
    bankLoadButton = bankSaveButton = defaultBankButton = presetLoadButton = presetSaveButton = nullptr;
    midiLoadButton = midiSaveButton = nullptr;
    midiDisplay = nullptr;
    learnButton = unlearnButton = nullptr;
    midiStoreButton = nullptr;
}

// ------------------------------------------------------------ changes

void CPresetSystemEditor::valueChanged(CControl* control)
{
    if (!control) return;
    CPresetSystemEffect* fx = presetEffect();
    switch (control->getTag()) {
    case kTagAboutScreen: aboutShown = !aboutShown; return;
    case kTagProgramName: nameEdited(); return;
    case kTagProgramStepper: stepProgram(control->getValue()); return;
    case kTagLearn:
        if (!fx) return;
        fx->endUnlearn();
        if (control->getValue() != 0.0f)
            fx->armLearn();
        else
            fx->endLearn();
        return;
    case kTagMidiStore:
        if (fx && control->getValue() != 0.0f) fx->storeMidiSettingsInRegistry();
        return;
    case kTagUnlearn:
        if (!fx) return;
        fx->endLearn();
        if (control->getValue() != 0.0f)
            fx->armUnlearn();
        else
            fx->endUnlearn();
        return;
    case kTagProgramMenu: programChosen(); return;
    default: return;
    }
}

// The current program gets the field's name (at most 24 characters kept),
// and so does its entry in the list, whatever entry the list shows.
void CPresetSystemEditor::nameEdited()
{
    CPresetSystemEffect* fx = presetEffect();
    if (!programNameEdit || !programMenu || !fx) return;
    const int current = fx->getCurrentProgramIndex();
    fx->renameCurrentProgram(programNameEdit->getText());
    char stored[CProgram::kNameSize] = {};
    if (CProgram* program = fx->getProgramRecord(current)) program->getName(stored);
    programMenu->setEntry(current, stored);
    programNameEdit->setText(stored);
}

// Up or down by one, no wrap: at the ends the same program is selected again.
// Only a pressed side steps: the mouse-over values (-0.5, +0.5), which the
// stepper reports when the cursor leaves it during a press, do not.
void CPresetSystemEditor::stepProgram(float direction)
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || (direction != 1.0f && direction != -1.0f)) return;
    int k = fx->getCurrentProgramIndex() + (direction > 0.0f ? 1 : -1);
    if (k < 0) k = 0;
    if (k > kNumPrograms - 1) k = kNumPrograms - 1;
    if (programMenu) programMenu->setCurrent(k);
    if (programNameEdit) {
        char name[CProgram::kNameSize] = {};
        if (CProgram* program = fx->getProgramRecord(k)) program->getName(name);
        programNameEdit->setText(name);
    }
    fx->selectProgram(k);
}

void CPresetSystemEditor::programChosen()
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx || !programMenu) return;
    char text[CParamDisplay::kStringSize] = {};
    const int k = programMenu->getCurrent(text);
    if (k < 0) return;
    fx->selectProgram(k);
    fx->renameCurrentProgram(text);
    if (programNameEdit) programNameEdit->setText(text);
}

// ------------------------------------------------------------ from the effect

void CPresetSystemEditor::programNameChanged(int program, const char* name)
{
    (void)program, (void)name; // idle reads every name from the effect
    namesChanged.store(true, std::memory_order_release);
}

// Any thread (the audio thread, when a controller message ends a learn):
// marked only; the button goes off at the next idle.
void CPresetSystemEditor::learnEnded() { learnChanges.fetch_or(kLearnEnded, std::memory_order_release); }

void CPresetSystemEditor::unlearnEnded() { learnChanges.fetch_or(kUnlearnEnded, std::memory_order_release); }

// A button goes off if its mode is still off in the effect: a learn armed
// again since it ended (a click on the button, which shows it on) stays on.
void CPresetSystemEditor::showLearnEnds()
{
    if (learnChanges.load(std::memory_order_relaxed) == 0) return;
    const uint32_t ended = learnChanges.exchange(0, std::memory_order_acquire);
    CPresetSystemEffect* fx = presetEffect();
    if ((ended & kLearnEnded) && learnButton && !(fx && fx->isLearnArmed())) learnButton->setValue(0.0f);
    if ((ended & kUnlearnEnded) && unlearnButton && !(fx && fx->isUnlearnArmed())) unlearnButton->setValue(0.0f);
}

void CPresetSystemEditor::programListEntryChanged(int index, const char* name)
{
    if (programMenu) programMenu->setEntry(index, name);
    CPresetSystemEffect* fx = presetEffect();
    if (programNameEdit && fx && index == fx->getCurrentProgramIndex() && !programNameEdit->isEditing())
        programNameEdit->setText(name);
}

// ------------------------------------------------------------ idle

void CPresetSystemEditor::idle()
{
    showLearnEnds();
    pollDialog();
    if (!effect || !frame || !midiDisplay) return;
    CPoint where;
    frame->getCurrentLocation(where); // one pointer read for both
    CView* view = frame->getModalView();
    if (!view) view = frame->getViewAt(where);
    showController(view);
    showHover(where);
    showProgramNames();
}

void CPresetSystemEditor::showController(CView* view)
{
    if (!view) {
        midiDisplay->setValue(controllerEntry(kNoParameterName));
        return;
    }
    if (aboutShown) return; // the display keeps what it shows
    const auto* control = dynamic_cast<const CControl*>(view);
    int p = control ? control->getTag() : -1;
    for (int32_t slider : kDelaySliderTags)
        if (p == slider) p = kDlyTime;
    CPresetSystemEffect* fx = presetEffect();
    if (p < 0 || p >= kNumSoundParameters || !fx) {
        midiDisplay->setValue(controllerEntry(kNoParameterName));
        return;
    }
    int c = fx->getParameterController(p);
    if (c < 0 || c >= kNotAssignedName) c = kNotAssignedName; // not assigned
    midiDisplay->setValue(controllerEntry(c));
}

// A button at rest shows its mouse-over frame while the cursor is on it;
// a pressed button or a learn button that is on is left alone.
void CPresetSystemEditor::showHover(const CPoint& where)
{
    const auto hover = [&](CControl* button, const CRect& r, float over) {
        if (!button) return;
        const bool inside = within(r, where);
        const float v = button->getValue();
        if (inside && v == 0.0f)
            button->setValue(over);
        else if (!inside && v == over)
            button->setValue(0.0f);
    };
    hover(bankLoadButton, bankLoadRect, hoverValue);
    hover(bankSaveButton, bankSaveRect, hoverValue);
    hover(defaultBankButton, defaultBankRect, hoverValue);
    hover(presetLoadButton, presetLoadRect, hoverValue);
    hover(presetSaveButton, presetSaveRect, hoverValue);
    hover(programStepper, stepperLeftRect, -0.5f);
    hover(programStepper, stepperRightRect, 0.5f);
    hover(midiLoadButton, midiLoadRect, hoverValue);
    hover(midiSaveButton, midiSaveRect, hoverValue);
    hover(midiStoreButton, midiStoreRect, hoverValue);
    hover(learnButton, learnRect, hoverValue);
    hover(unlearnButton, unlearnRect, hoverValue);
}

// Names changed in the effect (a host renamed a program, a bank or preset
// was loaded): the list and the name field show them again.
void CPresetSystemEditor::showProgramNames()
{
    CPresetSystemEffect* fx = presetEffect();
    if (!fx) return;
    // A program selected elsewhere (a bank loaded, the host): the list's
    // check mark and the name field follow.
    const int current = fx->getCurrentProgramIndex();
    if (programMenu && programMenu->getCurrent() != current && programMenu->setCurrent(current)) {
        char name[CProgram::kNameSize] = {};
        if (CProgram* program = fx->getProgramRecord(current)) program->getName(name);
        if (programNameEdit && !programNameEdit->isEditing()) programNameEdit->setText(name);
    }
    if (!namesChanged.load(std::memory_order_relaxed) || !namesChanged.exchange(false, std::memory_order_acquire))
        return;
    for (int i = 0; i < kNumPrograms; ++i) {
        char name[CProgram::kNameSize] = {};
        if (CProgram* program = fx->getProgramRecord(i)) program->getName(name);
        programListEntryChanged(i, name);
    }
}

} // namespace tyx
