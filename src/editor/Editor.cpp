#include "Editor.h"

#include "AudioEffectX.h"
#include "CAbout.h"
#include "CAnimKnob2.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CInvisibleSlider.h"
#include "CMovieBitmap.h"
#include "EditorLink.h"
#include "HeadlessBackend.h"
#include "MyFrame.h"
#include "NoteValues.h"
#include "PlatformBackend.h"
#include "ParameterIndex.h"
#include "ParameterMapping.h"
#include "Quantiser.h"
#include "Scale.h"
#include "SettingsKeys.h"
#include "TyxKickButton.h"
#include "TyxOnOffButton.h"
#include "TyxSwitch.h"

#include <cmath>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <new>

namespace tyx {

namespace {

constexpr uint32_t kAllShownParameters = (1u << kShownParameters) - 1;
static_assert(kShownParameters <= 32, "one bit per shown parameter in changedParameters");

// Step buttons: one press moves the delay parameter by m/3200 (m ms), Num by
// one of its 5 steps, Den by one of its 13.
constexpr float kDelayStep = 1.0f / kLongestDelayMs;
constexpr float kNumStep = 1.0f / kNumNumerators;
constexpr float kDenStep = 1.0f / kNumDenominators;
// The centre slider keeps half a millisecond off either end of the range.
constexpr float kCentreSliderMin = 0.00015620119f;
constexpr float kCentreSliderMax = 0.9998438f;

constexpr float kKnobWheelStep = 1.0f / 32.0f;
constexpr float kSliderWheelStep = 1.0f / 797.5f;

// Display frames: digit d (0..9) is frame d of the strip, then blank and P;
// a movie's value 0..1 spans its first to its last frame.
constexpr int kBlank = 10;
constexpr float kLastDigitFrame = (float)(kPanelControls[panelRow(kTagDigit1)].frames - 1);
constexpr float kMeterRange = 24.0f; // dB from the bottom LED to the top

// A bitmap control's rectangle: the bitmap's width and one frame's height.
CRect placed(int32_t left, int32_t top, const CBitmap* bitmap, int32_t frames)
{
    const int32_t width = bitmap ? bitmap->getWidth() : 0;
    const int32_t height = bitmap ? bitmap->getHeight() / frames : 0;
    return CRect(left, top, left + width, top + height);
}

int32_t frameHeight(const CBitmap* bitmap, int32_t frames) { return bitmap ? bitmap->getHeight() / frames : 0; }

float digit(int d) { return static_cast<float>(d) / kLastDigitFrame; }

// The class each kind of row builds.
template <PanelKind kind> struct PanelClass;
template <> struct PanelClass<PanelKind::Movie> {
    using Type = CMovieBitmap;
};
template <> struct PanelClass<PanelKind::Knob> {
    using Type = CAnimKnob2;
};
template <> struct PanelClass<PanelKind::OnOff> {
    using Type = TyxOnOffButton;
};
template <> struct PanelClass<PanelKind::Switch> {
    using Type = TyxSwitch;
};
template <> struct PanelClass<PanelKind::Kick> {
    using Type = TyxKickButton;
};
template <> struct PanelClass<PanelKind::Slider> {
    using Type = CInvisibleSlider;
};
template <> struct PanelClass<PanelKind::About> {
    using Type = CAbout;
};

} // namespace

Editor::Editor(AudioEffect* effect, EditorLink* link) : CPresetSystemEditor(effect, link)
{
    setUnscaledSize(kWidth, kHeight);
    keepScaleIn(kProductKey);
    const uint32_t now = getTicks();
    tempoShownSince = now;
    setDelayShownSince = now;
    blinkToggledAt = now;
    lastIdleTime = now;
    setWindowBackend(gui::makePlatformBackend());
    setKnobMode(kLinearMode);
}

Editor::~Editor()
{
    // A host may close the effect with the window still open.
    if (getFrame()) close();
}

// ------------------------------------------------------------ open / close

bool Editor::open(void* parentWindow)
{
    if (getFrame()) close(); // a second open without a close: start afresh
    if (!canOpen()) {
        std::fprintf(stderr, "Tyx70: cannot open the editor window: no display to show it on\n");
        return false;
    }
    AEffGUIEditor::open(parentWindow);
    buildPanel();
    if (!frame || !frame->isWindowOpen()) { // the backend has said why
        close();
        return false;
    }
    // A parameter set on another thread while the panel was being built
    // may have been read before it changed: every control takes its value
    // again (a change from here on is marked and shown at the next idle).
    sliderDelay = NAN;
    changedParameters.fetch_or(kAllShownParameters, std::memory_order_relaxed);
    showChangedParameters();
    CPresetSystemEditor::open(parentWindow);
    return true;
}

void Editor::buildPanel()
{
    CBitmap* background = new (std::nothrow) CBitmap(kPanelBackground);
    frame = new (std::nothrow) MyFrame(CRect(0, 0, kWidth, kHeight), systemWindow, this);
    if (frame) {
        frame->setBackground(background);
        for (size_t row = 0; row < kPanelControlCount; ++row) {
            CControl* control = add(createControl(kPanelControls[row]));
            if (control) setUp(kPanelControls[row], control);
            panelControls[row] = control;
        }
        showBypassLed();
    }
    if (background) background->forget();
}

CControl* Editor::createControl(const PanelControl& row)
{
    CBitmap* bitmap = row.bitmap != 0 ? new (std::nothrow) CBitmap(row.bitmap) : nullptr;
    const CRect placedArea = placed(row.area.left, row.area.top, bitmap, row.frames);
    const int32_t height = frameHeight(bitmap, row.frames);
    CControl* control = nullptr;
    switch (row.kind) {
    case PanelKind::Movie:
        control = new (std::nothrow) CMovieBitmap(placedArea, this, row.tag, row.frames, height, bitmap);
        break;
    case PanelKind::Knob:
        control = new (std::nothrow) CAnimKnob2(placedArea, this, row.tag, row.frames, height, bitmap);
        break;
    case PanelKind::OnOff: control = new (std::nothrow) TyxOnOffButton(placedArea, this, row.tag, bitmap); break;
    case PanelKind::Switch:
        control = new (std::nothrow) TyxSwitch(placedArea, this, row.tag, row.frames, height, row.frames, bitmap);
        break;
    case PanelKind::Kick: control = new (std::nothrow) TyxKickButton(placedArea, this, row.tag, height, bitmap); break;
    case PanelKind::Slider: control = new (std::nothrow) CInvisibleSlider(row.area, this, row.tag); break;
    case PanelKind::About:
        control =
            new (std::nothrow) CAbout(row.area, this, row.tag, bitmap, CRect(0, 0, kWidth, kHeight), CPoint(0, 0));
        break;
    }
    if (bitmap) bitmap->forget(); // the control holds its own reference
    return control;
}

// Start values: a control that shows a parameter takes the effect's value;
// the kick buttons start up and the movies at their first frame, as built,
// until idle shows the engine (the bypass LED is set with the rest built).
void Editor::setUp(const PanelControl& row, CControl* control)
{
    switch (row.kind) {
    case PanelKind::Knob:
        control->setValue(parameter(row.tag));
        control->setDefaultValue(row.defaultValue);
        control->setWheelInc(kKnobWheelStep);
        return;
    case PanelKind::OnOff:
    case PanelKind::Switch: control->setValue(parameter(row.tag)); return;
    case PanelKind::Slider:
        control->setValue(clockMode() ? tempoOnSliders() : std::sqrt(parameter(kDlyTime)));
        control->setWheelInc(kSliderWheelStep);
        return;
    case PanelKind::Movie:
    case PanelKind::Kick:
    case PanelKind::About: return;
    }
}

CControl* Editor::add(CControl* control)
{
    if (!control) return nullptr;
    frame->addView(control); // the frame takes over our reference
    return control;
}

void Editor::close()
{
    // setParameter on other threads never reaches a control: nothing to
    // wait for. What it marks meanwhile is read again by the next open.
    CPresetSystemEditor::close();
    clearControlReferences();
    AEffGUIEditor::close(); // destroys the frame and every view in it
}

void Editor::clearControlReferences()
{
    for (CControl*& control : panelControls)
        control = nullptr;
}

template <int32_t tag> auto* Editor::panelControl() const
{
    constexpr size_t row = panelRow(tag);
    static_assert(row < kPanelControlCount, "a tag of the panel");
    return static_cast<typename PanelClass<kPanelControls[row].kind>::Type*>(panelControls[row]);
}

std::array<CMovieBitmap*, 4> Editor::displayDigits() const
{
    return {panelControl<kTagDigit1>(), panelControl<kTagDigit1 + 1>(), panelControl<kTagDigit1 + 2>(),
            panelControl<kTagDigit1 + 3>()};
}

CMovieBitmap* Editor::getLedColumn() const { return panelControl<kTagLedColumn>(); }
CMovieBitmap* Editor::getBypassLed() const { return panelControl<kTagBypassLed>(); }
CMovieBitmap* Editor::getRateLed() const { return panelControl<kTagRateLed>(); }
CMovieBitmap* Editor::getHeadroomMeter() const { return panelControl<kTagMeter>(); }
CInvisibleSlider* Editor::getCentreSlider() const { return panelControl<kTagCentreSlider>(); }
CInvisibleSlider* Editor::getDisplaySlider() const { return panelControl<kTagDisplaySlider>(); }
TyxKickButton* Editor::getLeftStepButton() const { return panelControl<kTagLeftStep>(); }
TyxKickButton* Editor::getRightStepButton() const { return panelControl<kTagRightStep>(); }
TyxSwitch* Editor::getModeSwitch() const { return panelControl<kTagModeSwitch>(); }
CAbout* Editor::getAboutScreen() const { return panelControl<kTagAbout>(); }

// DlyTime has the two sliders and no control of its own; Num, Den and the
// controller assignments have none.
CControl* Editor::controlForParameter(int index) const
{
    const size_t row = index >= 0 && index < kShownParameters ? panelRow(index) : kPanelControlCount;
    return row < kPanelControlCount ? panelControls[row] : nullptr;
}

// ------------------------------------------------------------ snapshot

bool Editor::drawSnapshot(uint8_t* rgba, int32_t width, int32_t height)
{
    if (!rgba || width != gui::scaled(kWidth, scale()) || height != gui::scaled(kHeight, scale())) return false;
    const bool offScreen = !getFrame();
    if (offScreen) {
        // A window of its own without a screen; the platform's backend is
        // put back afterwards (a new one: it holds nothing while closed).
        setWindowBackend(std::make_unique<gui::HeadlessBackend>());
        static int noParent = 0;
        setSnapshotOpen(true);                      // MIDI learn and unlearn stay as they are
        const bool opened = openAtScale(&noParent); // the size the host was told, whatever the headless window says
        setSnapshotOpen(false);
        if (!opened) {
            setWindowBackend(gui::makePlatformBackend());
            return false;
        }
    }
    idle(); // the display from the engine
    if (frame) frame->redrawDirty();
    const bool drawn = frame && frame->getSurface().width() == width && frame->getSurface().height() == height;
    if (drawn)
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(rgba + 4 * static_cast<size_t>(y) * width, frame->getSurface().pixel(0, y),
                        4 * static_cast<size_t>(width));
    if (offScreen) {
        close();
        setWindowBackend(gui::makePlatformBackend());
    }
    return drawn;
}

// ------------------------------------------------------------ keys

// While our own window has the keyboard (a name being typed), every key
// reaches us as a window event; one that the host forwards as well is the
// same key again, taken here without being handled twice.
bool Editor::onKeyDown(VstKeyCode& key)
{
    if (frame && frame->getFocusView() && getWindowBackend() && getWindowBackend()->ownsKeyboard()) return true;
    CKeyCode code;
    code.character = key.character;
    code.virt = key.virt;
    code.modifier = key.modifier;
    return AEffGUIEditor::onKeyDown(code);
}

bool Editor::onKeyUp(VstKeyCode& key)
{
    if (frame && frame->getFocusView() && getWindowBackend() && getWindowBackend()->ownsKeyboard()) return true;
    CKeyCode code;
    code.character = key.character;
    code.virt = key.virt;
    code.modifier = key.modifier;
    return AEffGUIEditor::onKeyUp(code);
}

// ------------------------------------------------------------ effect -> controls

// Any thread, the audio thread too: one atomic or, nothing else. The value
// passed is not kept: the control takes the value the effect holds when
// the user-interface thread shows it, which is the latest whatever the
// order of the writers (the effect stores its value before it calls here,
// so a change marked after the flags were taken is shown at the idle after).
void Editor::setParameter(VstInt32 index, float value)
{
    (void)value;
    if (index >= 0 && index < kShownParameters) changedParameters.fetch_or(1u << index, std::memory_order_release);
}

void Editor::showChangedParameters()
{
    if (changedParameters.load(std::memory_order_relaxed) == 0) return;
    uint32_t changed = changedParameters.exchange(0, std::memory_order_acquire);
    for (int index = 0; changed != 0; ++index, changed >>= 1) {
        if ((changed & 1u) == 0) continue;
        if (index == kDlyTime || index == kDlyClk) showDelayOnSliders(); // the mode decides what they show
        if (CControl* control = controlForParameter(index)) control->setValue(parameter(index));
    }
}

// Both sliders stand at the root of the delay (3200 p^2 ms), or where the
// user left them when that gave the delay the effect still holds. In clock
// mode they stand for the tempo, whoever moved the delay (the clock, the
// host, a program): the delay is then a note value of the tempo.
void Editor::showDelayOnSliders()
{
    if (clockMode()) {
        sliderDelay = NAN;
        slidersTempo = link ? link->tempo() : 0.0f;
        setSliders(tempoOnSliders());
        return;
    }
    const float delay = parameter(kDlyTime);
    const float limited = delay > 0.0f ? (delay < 1.0f ? delay : 1.0f) : 0.0f;
    const float position = delay == sliderDelay ? sliderPosition : std::sqrt(limited);
    sliderDelay = NAN;
    setSliders(position);
}

// ------------------------------------------------------------ controls -> effect

void Editor::valueChanged(CControl* control)
{
    CPresetSystemEditor::valueChanged(control);
    if (!control || (!effect && !link)) return; // a panel in a process of its own has a link only
    const int32_t tag = control->getTag();
    if (tag >= kTagAbout) return; // the about screen and the preset strip
    switch (tag) {
    case kTagModeSwitch: modeSwitchChanged(control); return;
    case kTagLeftStep: stepButtonChanged(getLeftStepButton(), false); return;
    case kTagRightStep: stepButtonChanged(getRightStepButton(), true); return;
    case kTagCentreSlider: sliderChanged(getCentreSlider(), true); return;
    case kTagDisplaySlider: sliderChanged(getDisplaySlider(), false); return;
    default:
        if (tag < kFirstOwnTag) automated(control); // knobs and toggle buttons
        return;
    }
}

void Editor::automated(CControl* control)
{
    if (link) link->editParameter(control->getTag(), control->getValue());
    update(control);
}

void Editor::modeSwitchChanged(CControl* control)
{
    if (rptInfOn()) { // the mode cannot change while the repeat holds
        control->setValue(parameter(kDlyClk));
        return;
    }
    tempoShown = false;
    setDelayShown = false;
    const float mode = control->getValue();
    if (link) link->editParameter(kDlyClk, mode);
    update(control);
    setSliders(mode == 0.0f ? std::sqrt(parameter(kDlyTime)) : tempoOnSliders());
}

// The sliders' position for the tempo: 400 p^2 BPM.
float Editor::tempoOnSliders() const { return std::sqrt((link ? link->tempo() : 0.0f) / kMaxTempo); }

void Editor::stepButtonChanged(TyxKickButton* button, bool right)
{
    if (!button) return;
    tempoShown = false;
    if (rptInfOn() || button->getValue() == 0.0f) { // held, or released
        update(button);
        return;
    }
    const float m = button->stepFactor;
    if (!clockMode()) {
        setDelayShown = true;
        setDelayShownSince = getTicks();
        float v = parameter(kDlyTime) + (right ? m : -m) * kDelayStep;
        if (v < 0.0f) v = 0.0f;
        if (v > 1.0f) v = 1.0f;
        if (link) link->editParameterWithGesture(kDlyTime, v);
        setSliders(std::sqrt(parameter(kDlyTime)));
    } else {
        // A plain click steps up and wraps to the bottom; Shift or Control
        // steps down and wraps to the top.
        const int index = right ? kDen : kNum;
        const float stepSize = right ? kDenStep : kNumStep;
        float v;
        if (m == 1.0f) {
            v = parameter(index) + stepSize;
            if (v > 1.0f) v = 0.0f;
        } else {
            v = parameter(index) - stepSize;
            if (v < 0.0f) v = 1.0f;
        }
        if (link) link->editParameterWithGesture(index, v);
    }
    update(button);
}

void Editor::sliderChanged(CInvisibleSlider* slider, bool centre)
{
    if (!slider) return;
    if (rptInfOn()) {
        slider->setValue(clockMode() ? tempoOnSliders() : std::sqrt(parameter(kDlyTime)));
        return;
    }
    const float p = slider->getValue();
    if (clockMode()) {
        tempoShown = true;
        tempoShownSince = getTicks();
        if (link) link->setTempo(p * p);
        slidersTempo = link ? link->tempo() : 0.0f; // the sliders stay where the user put them
    } else {
        setDelayShown = true;
        setDelayShownSince = getTicks();
        float v = p * p; // 3200 p^2 ms
        if (centre) {
            if (v < kCentreSliderMin) v = kCentreSliderMin;
            if (v > kCentreSliderMax) v = kCentreSliderMax;
        }
        if (link) link->editParameterWithGesture(kDlyTime, v);
        // The notification above marked the delay changed: its idle leaves
        // the sliders here, not at the root of the limited value.
        sliderPosition = p;
        sliderDelay = parameter(kDlyTime);
    }
    // Both end where the user put the one dragged.
    slider->setValue(p);
    CInvisibleSlider* other = centre ? getDisplaySlider() : getCentreSlider();
    if (other) other->setValue(p);
    update(slider);
}

void Editor::update(CControl* control)
{
    if (!frame) return;
    CDrawContext* context = frame->createDrawContext();
    control->update(context);
    context->forget();
}

void Editor::setSliders(float position)
{
    for (CInvisibleSlider* slider : {getCentreSlider(), getDisplaySlider()})
        if (slider) slider->setValue(position);
}

bool Editor::switchOn(int index) const { return isSwitchOn(parameter(index)); }

float Editor::parameter(int index) const { return link ? link->parameter(index) : 0.0f; }

// ------------------------------------------------------------ display

void Editor::setDisplayNumber(float x)
{
    // Truncation; out-of-range and NaN inputs show as 0 rather than an
    // undefined conversion.
    const int n = x >= 0.0f && x < 2.0e9f ? static_cast<int>(x) : 0;
    int r = n;
    int t = kBlank, h = kBlank, e = kBlank;
    if (n >= 1000) {
        t = r / 1000; // 11 and above show P
        r -= 1000 * t;
    }
    if (n >= 100) {
        h = r / 100;
        r -= 100 * h;
    }
    if (n >= 10) {
        e = r / 10;
        r -= 10 * e;
    }
    const auto d = displayDigits();
    if (d[0] && d[1] && d[2] && d[3]) {
        d[0]->setValue(digit(t));
        d[1]->setValue(digit(h));
        d[2]->setValue(digit(e));
        d[3]->setValue(digit(r));
    }
}

void Editor::blankDisplay()
{
    const auto d = displayDigits();
    if (d[0] && d[1] && d[2] && d[3])
        for (CMovieBitmap* shown : d)
            shown->setValue(digit(kBlank));
}

// ------------------------------------------------------------ idle

void Editor::idle()
{
    showChangedParameters(); // what other threads changed, drawn by this idle
    AEffGUIEditor::idle();   // events, then the redraw of what changed
    if (!frame) return;
    showChangedParameters(); // what the events changed (a program chosen), drawn by the next
    // The host's tempo moves the sliders in clock mode, as the clock's delay does.
    if (link && clockMode() && link->tempo() != slidersTempo) showDelayOnSliders();
    if (getAboutScreen() && getAboutScreen()->getValue() != 0.0f) return; // frozen under the about picture
    const uint32_t now = getTicks();
    const DisplayState state = link ? link->displayState() : DisplayState{};
    showDisplay(now, state);
    if (CMovieBitmap* rateLed = getRateLed()) rateLed->setValue(std::sin(state.oscPhase) * 0.5f + 0.5f);
    if (CMovieBitmap* ledColumn = getLedColumn()) {
        const int bits = (switchOn(kHiCut) ? 1 : 0) + (rptInfOn() ? 2 : 0) + (state.tick ? 4 : 0);
        ledColumn->setValue(static_cast<float>(bits) / 7.0f);
    }
    showMeter(now, state.level);
    showBypassLed();
    lastIdleTime = now;
    CPresetSystemEditor::idle();
}

void Editor::showDisplay(uint32_t now, const DisplayState& state)
{
    const float tempo = link ? link->tempo() : 120.0f;
    if (tempoShown) {
        if (now - tempoShownSince > kShowTime) tempoShown = false;
        setDisplayNumber(tempo);
    } else if (clockMode()) {
        showClockNote(now, static_cast<int>(kNumerators[stepIndex(parameter(kNum), kNumNumerators)]),
                      static_cast<int>(kDenominators[stepIndex(parameter(kDen), kNumDenominators)]), tempo);
    } else if (setDelayShown) {
        setDisplayNumber(static_cast<float>(state.nominalDelayMs));
        if (now - setDelayShownSince >= kShowTime) setDelayShown = false;
    } else {
        setDisplayNumber(static_cast<float>(state.currentDelayMs));
    }
}

// "N  DD": the numerator, a blank, the denominator; blinking when the note
// is longer than the longest delay.
void Editor::showClockNote(uint32_t now, int num, int den, float tempo)
{
    const auto d = displayDigits();
    if (d[0] && d[1] && d[2] && d[3]) {
        d[0]->setValue(digit(num));
        d[1]->setValue(digit(kBlank));
        d[2]->setValue(digit(den < 10 ? kBlank : den / 10));
        d[3]->setValue(digit(den % 10));
    }
    const float noteMs = tempo > 0.0f ? wholeNoteMs(static_cast<float>(num), static_cast<float>(den), tempo) : 0.0f;
    if (static_cast<int>(noteMs) > static_cast<int>(kLongestDelayMs)) {
        if (now - blinkToggledAt >= kBlinkTime) {
            blinkToggledAt = now;
            blinkPhase = !blinkPhase;
        }
        if (blinkPhase) blankDisplay();
    }
}

// Jumps up to the peak at once, falls by its full scale in meterFallTime ms
// however often idle comes.
void Editor::showMeter(uint32_t now, float peak)
{
    CMovieBitmap* headroomMeter = getHeadroomMeter();
    if (!headroomMeter) return;
    float level = -kMeterRange;
    if (peak > meterFloor) level = std::fmin(20.0f * std::log10(peak), 0.0f); // NaN stays at the floor
    const float target = level / kMeterRange + 1.0f;
    float falling = headroomMeter->getValue() - static_cast<float>(now - lastIdleTime) / meterFallTime;
    if (falling < 0.0f) falling = 0.0f;
    headroomMeter->setValue(falling > target ? falling : target);
}

// Lit while the effect is bypassed (Power off).
void Editor::showBypassLed()
{
    if (CMovieBitmap* bypassLed = getBypassLed()) bypassLed->setValue(switchOn(kPower) ? 0.0f : 0.5f);
}

// The step buttons and the sliders (tags 19, 20, 30, 31) bracket their
// presses with begin/end edit under their own tags, which the host would
// take for gestures on the controller parameters of the same numbers; the
// delay and tempo changes they make reach the host through
// editParameterWithGesture, with a bracket of their own.
void Editor::beginEdit(VstInt32 index)
{
    if (index >= 0 && index < kNumSoundParameters) CPresetSystemEditor::beginEdit(index);
}

void Editor::endEdit(VstInt32 index)
{
    if (index >= 0 && index < kNumSoundParameters) CPresetSystemEditor::endEdit(index);
}

} // namespace tyx
