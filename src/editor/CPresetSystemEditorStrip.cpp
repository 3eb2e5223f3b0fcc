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
#include "StripLayout.h"

#include <cstring>
#include <iterator>
#include <new>

namespace tyx {

namespace {

constexpr int32_t kDelaySliderTags[] = {30, 31}; // the delay sliders count as DlyTime
constexpr CColor kStripInk{76, 76, 72, 255};
constexpr CColor kNameBack{215, 214, 204, 255};
using namespace strip;

// The class each kind of row builds.
template <StripKind kind> struct StripClass;
template <> struct StripClass<StripKind::NameField> {
    using Type = CTextEdit;
};
template <> struct StripClass<StripKind::ProgramMenu> {
    using Type = COptionMenu;
};
template <> struct StripClass<StripKind::Stepper> {
    using Type = CPSRockerSwitch;
};
template <> struct StripClass<StripKind::FileButton> {
    using Type = CSaveLoadButton;
};
template <> struct StripClass<StripKind::Display> {
    using Type = CParamDisplay;
};
template <> struct StripClass<StripKind::OnOff> {
    using Type = CPSOnOffButton;
};
template <> struct StripClass<StripKind::Kick> {
    using Type = CPSKickButton;
};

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

// The current program's name, on the panel picture.
CTextEdit* nameField(const StripControl& row, CControlListener* listener, CPresetSystemEffect* fx, CBitmap* panel)
{
    char name[CProgram::kNameSize] = {};
    const int current = fx ? fx->getCurrentProgramIndex() : 0;
    if (fx && fx->getProgramRecord(current)) fx->getProgramRecord(current)->getName(name);
    auto* field = new (std::nothrow) CTextEdit(row.area, listener, row.tag, name, nullptr, 0);
    if (field) {
        applyTextSettings(field, panel, row.area);
        field->setBackColor(kNameBack);
    }
    return field;
}

// The list of the programs, one column, the current one checked.
COptionMenu* programList(const StripControl& row, CControlListener* listener, CPresetSystemEffect* fx)
{
    auto* menu = new (std::nothrow) COptionMenu(row.area, listener, row.tag);
    if (!menu) return nullptr;
    for (int i = 0; i < kNumPrograms; ++i) {
        char entry[CProgram::kNameSize] = {};
        if (fx && fx->getProgramRecord(i)) fx->getProgramRecord(i)->getName(entry);
        menu->addEntry(entry, i);
    }
    menu->setNbItemsPerColumn(kNumPrograms);
    menu->setStyle(kNoDrawStyle | kCheckStyle);
    menu->setCurrent(fx ? fx->getCurrentProgramIndex() : 0);
    return menu;
}

CParamDisplay* controllerDisplay(const StripControl& row, CBitmap* panel)
{
    auto* display = new (std::nothrow) CParamDisplay(row.area);
    if (display) {
        display->setTag(row.tag);
        display->setStringConvert(controllerString);
        applyTextSettings(display, panel, row.area);
        display->setValue(controllerEntry(kNoParameterName));
    }
    return display;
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
    static_assert(std::size(kStripLayout) == kStripControlCount, "a reference per row");
    CBitmap* panel = new (std::nothrow) CBitmap(128);
    aboutShown = 0;
    for (size_t row = 0; row < kStripControlCount; ++row) {
        CControl* control = createStripControl(row, panel);
        if (control) frame->addView(control); // the frame takes over our reference
        stripControls[row] = control;
    }
    if (panel) panel->forget();
}

CControl* CPresetSystemEditor::createStripControl(size_t index, CBitmap* panel)
{
    const StripControl& row = kStripLayout[index];
    CBitmap* bitmap = row.bitmap != 0 ? new (std::nothrow) CBitmap(row.bitmap) : nullptr;
    CControl* control = nullptr;
    switch (row.kind) {
    case StripKind::NameField: control = nameField(row, this, presetEffect(), panel); break;
    case StripKind::ProgramMenu: control = programList(row, this, presetEffect()); break;
    case StripKind::Stepper:
        control = new (std::nothrow)
            CPSRockerSwitch(row.area, this, row.tag, kStepperFrame, bitmap, CPoint(0, 0), kHorizontal);
        break;
    case StripKind::FileButton:
        control =
            new (std::nothrow) CSaveLoadButton(row.area, this, row.tag, kButtonFrame, bitmap, CPoint(0, 0), row.action);
        break;
    case StripKind::Display: control = controllerDisplay(row, panel); break;
    case StripKind::OnOff: control = new (std::nothrow) CPSOnOffButton(row.area, this, row.tag, bitmap); break;
    case StripKind::Kick:
        control = new (std::nothrow) CPSKickButton(row.area, this, row.tag, kButtonFrame, bitmap);
        break;
    }
    if (bitmap) bitmap->forget(); // the control holds its own reference
    return control;
}

void CPresetSystemEditor::close()
{
    pendingDialog.reset(); // the dialog goes with the window; its answer is dropped
    dialogAnswer.reset();
    clearStrip(); // learnEnded/unlearnEnded on other threads never reach a button: nothing to wait for
}

void CPresetSystemEditor::clearStrip()
{
    for (CControl*& control : stripControls)
        control = nullptr;
}

template <int32_t tag> auto* CPresetSystemEditor::stripControl() const
{
    constexpr size_t row = stripRow(tag);
    static_assert(row < kStripControlCount, "a tag of the strip");
    return static_cast<typename StripClass<kStripLayout[row].kind>::Type*>(stripControls[row]);
}

CTextEdit* CPresetSystemEditor::getProgramNameEdit() const { return stripControl<kTagProgramName>(); }
COptionMenu* CPresetSystemEditor::getProgramMenu() const { return stripControl<kTagProgramMenu>(); }
CPSRockerSwitch* CPresetSystemEditor::getProgramStepper() const { return stripControl<kTagProgramStepper>(); }
CSaveLoadButton* CPresetSystemEditor::getBankLoadButton() const { return stripControl<kTagBankLoad>(); }
CSaveLoadButton* CPresetSystemEditor::getBankSaveButton() const { return stripControl<kTagBankSave>(); }
CSaveLoadButton* CPresetSystemEditor::getDefaultBankButton() const { return stripControl<kTagDefaultBank>(); }
CSaveLoadButton* CPresetSystemEditor::getPresetLoadButton() const { return stripControl<kTagPresetLoad>(); }
CSaveLoadButton* CPresetSystemEditor::getPresetSaveButton() const { return stripControl<kTagPresetSave>(); }
CParamDisplay* CPresetSystemEditor::getMidiDisplay() const { return stripControl<kTagMidiDisplay>(); }
CPSOnOffButton* CPresetSystemEditor::getLearnButton() const { return stripControl<kTagLearn>(); }
CSaveLoadButton* CPresetSystemEditor::getMidiLoadButton() const { return stripControl<kTagMidiLoad>(); }
CSaveLoadButton* CPresetSystemEditor::getMidiSaveButton() const { return stripControl<kTagMidiSave>(); }
CPSKickButton* CPresetSystemEditor::getMidiStoreButton() const { return stripControl<kTagMidiStore>(); }
CPSOnOffButton* CPresetSystemEditor::getUnlearnButton() const { return stripControl<kTagUnlearn>(); }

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
    CTextEdit* programNameEdit = getProgramNameEdit();
    COptionMenu* programMenu = getProgramMenu();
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
    CTextEdit* programNameEdit = getProgramNameEdit();
    COptionMenu* programMenu = getProgramMenu();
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
    CTextEdit* programNameEdit = getProgramNameEdit();
    COptionMenu* programMenu = getProgramMenu();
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
    CPSOnOffButton* learnButton = getLearnButton();
    CPSOnOffButton* unlearnButton = getUnlearnButton();
    if ((ended & kLearnEnded) && learnButton && !(fx && fx->isLearnArmed())) learnButton->setValue(0.0f);
    if ((ended & kUnlearnEnded) && unlearnButton && !(fx && fx->isUnlearnArmed())) unlearnButton->setValue(0.0f);
}

void CPresetSystemEditor::programListEntryChanged(int index, const char* name)
{
    CTextEdit* programNameEdit = getProgramNameEdit();
    COptionMenu* programMenu = getProgramMenu();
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
    if (!effect || !frame || !getMidiDisplay()) return;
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
    CParamDisplay* midiDisplay = getMidiDisplay();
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
    for (size_t index = 0; index < kStripControlCount; ++index) {
        const StripControl& row = kStripLayout[index];
        switch (row.kind) {
        case StripKind::Stepper: { // the left half first: both hold the middle column
            const int32_t middle = (row.area.left + row.area.right) / 2;
            hover(stripControls[index], CRect(row.area.left, row.area.top, middle, row.area.bottom), -0.5f);
            hover(stripControls[index], CRect(middle, row.area.top, row.area.right, row.area.bottom), 0.5f);
            break;
        }
        case StripKind::FileButton:
        case StripKind::OnOff:
        case StripKind::Kick: hover(stripControls[index], row.area, hoverValue); break;
        case StripKind::NameField:
        case StripKind::ProgramMenu:
        case StripKind::Display: break;
        }
    }
}

// Names changed in the effect (a host renamed a program, a bank or preset
// was loaded): the list and the name field show them again.
void CPresetSystemEditor::showProgramNames()
{
    CTextEdit* programNameEdit = getProgramNameEdit();
    COptionMenu* programMenu = getProgramMenu();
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
