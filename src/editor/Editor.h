// The plug-in's editor: the 870 x 101 front panel. Created with the effect,
// so that the default bank is loaded before program 0 is applied; the host
// opens and closes its window any number of times in between.
//
// open builds every view anew (bitmaps, frame, the 28 controls of
// PanelLayout.h in its order, since later views lie on top and take the
// mouse there), then the preset strip of the base class on top. Controls
// report to valueChanged; the plug-in moves them through setParameter; idle
// drives what shows the engine rather than a parameter: the four-digit
// display, the headroom meter, the rate LED, the LED column and the bypass
// LED.
//
// Threads: open, close, idle and valueChanged run on the host's
// user-interface thread, and so does everything that touches a control.
// setParameter comes from any thread (the host's user-interface or audio
// thread, a MIDI controller on the audio thread): it only marks the
// parameter changed, in one atomic word of flags, and the user-interface
// thread shows the value the effect then holds at its next idle (or in
// open). So a control's value is written on the thread that draws it, a
// draw reads one value throughout, and the audio side never locks,
// allocates, waits or touches a control.
#pragma once

#include "CPresetSystemEditor.h"
#include "PanelLayout.h"
#include "ParameterIndex.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

class CAbout;
class CInvisibleSlider;
class CMovieBitmap;
class TyxKickButton;
class TyxSwitch;

namespace tyx {

struct DisplayState;

class Editor : public CPresetSystemEditor {
public:
    static constexpr int kWidth = 870;
    static constexpr int kHeight = 101;

    // How long the set delay or the tempo stays on the display after a change.
    static constexpr uint32_t kShowTime = 500;  // ms
    static constexpr uint32_t kBlinkTime = 500; // ms per blink phase

    Editor(AudioEffect* effect, EditorLink* link);
    ~Editor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(CControl* control) override;

    // Keys from the host (effEditKeyDown/KeyUp) go to the frame.
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    // Edit gestures reach the host for the sound parameters only (below).
    void beginEdit(VstInt32 index) override;
    void endEdit(VstInt32 index) override;
    using AEffGUIEditor::onKeyDown;
    using AEffGUIEditor::onKeyUp;

    // Shows the integer part of x, leading zeros blank: 42 as "  42",
    // 1005 as "1005"; from 11000 up the first digit shows P.
    virtual void setDisplayNumber(float x);
    virtual void blankDisplay();

    // Draws the whole panel, as it would show now, into `rgba` (width x
    // height pixels, 4 bytes each: R G B A, rows top to bottom); false
    // unless the size is the window's at the scale in use. An open window is drawn where it is;
    // a closed one is built off screen and taken down again.
    bool drawSnapshot(uint8_t* rgba, int32_t width, int32_t height);

    // For tests and tools: the controls of an open window (null while closed).
    CMovieBitmap* getDisplayDigit(int i) const { return displayDigits()[i]; }
    CMovieBitmap* getLedColumn() const;
    CMovieBitmap* getBypassLed() const;
    CMovieBitmap* getRateLed() const;
    CMovieBitmap* getHeadroomMeter() const;
    CInvisibleSlider* getCentreSlider() const;
    CInvisibleSlider* getDisplaySlider() const;
    TyxKickButton* getLeftStepButton() const;
    TyxKickButton* getRightStepButton() const;
    TyxSwitch* getModeSwitch() const;
    CAbout* getAboutScreen() const;
    // The control that shows parameter `index` (0..15), or null.
    CControl* controlForParameter(int index) const;

private:
    void buildPanel();
    CControl* createControl(const PanelControl& row);
    void setUp(const PanelControl& row, CControl* control);
    void clearControlReferences();
    CControl* add(CControl* control);
    // The control of the row with this tag, as the class its kind builds.
    template <int32_t tag> auto* panelControl() const;
    std::array<CMovieBitmap*, 4> displayDigits() const;

    bool switchOn(int index) const;
    bool rptInfOn() const { return switchOn(kRptInf); }
    bool clockMode() const { return switchOn(kDlyClk); }
    float parameter(int index) const;
    void setSliders(float position);
    float tempoOnSliders() const;
    void modeSwitchChanged(CControl* control);
    void stepButtonChanged(TyxKickButton* button, bool right);
    void sliderChanged(CInvisibleSlider* slider, bool centre);
    void automated(CControl* control);
    void update(CControl* control);
    // The user-interface thread's side of setParameter: every control whose
    // parameter changed takes the effect's value now.
    void showChangedParameters();
    void showDelayOnSliders();

    void showDisplay(uint32_t now, const DisplayState& state);
    void showClockNote(uint32_t now, int num, int den, float tempo);
    void showMeter(uint32_t now, float peak);
    void showBypassLed();

    bool tempoShown = false;
    uint32_t tempoShownSince;
    bool setDelayShown = false;
    uint32_t setDelayShownSince;
    bool blinkPhase = false; // true: digits blanked
    uint32_t blinkToggledAt;
    float meterFloor = 0.0630957f; // 10^-1.2: -24 dB and below read as the bottom
    float meterFallTime = 500.0f;  // ms for the meter to fall over its full scale
    uint32_t lastIdleTime;

    // Row i of kPanelControls while the window is open, null while it is
    // closed. Non-owning: the frame owns the controls.
    CControl* panelControls[kPanelControlCount] = {};

    // Parameters 0..15 changed since their controls last took them: bit i
    // for parameter i, set by setParameter on any thread, taken by the
    // user-interface thread (showChangedParameters).
    std::atomic<uint32_t> changedParameters{0};
    // Where sliderChanged left the sliders and the delay that put them
    // there: shown again rather than the root of the delay, which the
    // limits of the centre slider may have moved (NaN: none).
    float sliderPosition = 0.0f;
    float sliderDelay = NAN;
    // The tempo that the sliders show in clock mode.
    float slidersTempo = 0.0f;
};

} // namespace tyx
