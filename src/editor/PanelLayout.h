// The main panel's 28 controls as data: what each one is, the parameter it
// shows or the editor's own tag, where it sits and its picture. The editor
// builds them in this order (a later control lies on top and takes the
// mouse where two overlap), keeps one reference per row and finds the
// control of a parameter here. The checks at the end keep the table
// consistent with the editor's tag rules.
#pragma once

#include "CRect.h"
#include "ParameterIndex.h"
#include "ParameterInfo.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tyx {

// Parameters 0..15 are shown on the panel (DlyTime by the two sliders);
// Num, Den and the controller assignments have no control.
inline constexpr int kShownParameters = 16;
// Below 16 a control's tag is the parameter it shows; from 18 on the tags
// are the editor's own.
inline constexpr int32_t kFirstOwnTag = 18;

enum PanelTag : int32_t {
    kTagModeSwitch = kDlyClk, // shows Dly<>Clk, with changes of its own
    kTagLeftStep = 19,
    kTagRightStep = 20,
    kTagDigit1 = 21, // .. 24, left to right
    kTagLedColumn = 26,
    kTagBypassLed = 27,
    kTagRateLed = 28,
    kTagMeter = 29,
    kTagCentreSlider = 30,
    kTagDisplaySlider = 31,
    kTagAbout = 32,
};

enum class PanelKind : uint8_t {
    Movie,  // CMovieBitmap: one of `frames` pictures, chosen by the editor at idle
    Knob,   // CAnimKnob2: `frames` pictures over the range
    OnOff,  // TyxOnOffButton: off above on
    Switch, // TyxSwitch: `frames` positions, one picture each
    Kick,   // TyxKickButton: up above down
    Slider, // CInvisibleSlider over `area`: draws nothing
    About,  // CAbout over `area`: `bitmap` is the about picture, laid over the whole window
};

struct PanelControl {
    PanelKind kind;
    int32_t tag;
    // Sliders and the about area: their rectangle. Controls with a picture:
    // the top left corner only; their size is the bitmap's width and the
    // height of one of its frames.
    CRect area;
    int32_t bitmap = 0;        // resource id; 0: none
    int32_t frames = 0;        // pictures stacked top to bottom in the bitmap
    float defaultValue = 0.0f; // knobs: the value a Control-click resets to
};

namespace panel {

constexpr CRect at(int32_t left, int32_t top) { return CRect(left, top, left, top); }

constexpr PanelControl movie(int32_t tag, int32_t left, int32_t top, int32_t bitmap, int32_t frames)
{
    return {PanelKind::Movie, tag, at(left, top), bitmap, frames};
}
// A knob returns to its parameter's initial value on Control+click.
constexpr PanelControl knob(int32_t tag, int32_t left, int32_t top, int32_t bitmap)
{
    return {PanelKind::Knob, tag, at(left, top), bitmap, 101, kParameters[tag].initValue};
}
constexpr PanelControl onOff(int32_t tag, int32_t left, int32_t top, int32_t bitmap)
{
    return {PanelKind::OnOff, tag, at(left, top), bitmap, 2};
}
constexpr PanelControl slideSwitch(int32_t tag, int32_t left, int32_t top, int32_t bitmap, int32_t positions)
{
    return {PanelKind::Switch, tag, at(left, top), bitmap, positions};
}
constexpr PanelControl kick(int32_t tag, int32_t left, int32_t top, int32_t bitmap)
{
    return {PanelKind::Kick, tag, at(left, top), bitmap, 2};
}
constexpr PanelControl slider(int32_t tag, const CRect& area) { return {PanelKind::Slider, tag, area}; }
constexpr PanelControl about(int32_t tag, const CRect& area, int32_t picture)
{
    return {PanelKind::About, tag, area, picture, 1};
}

} // namespace panel

inline constexpr int32_t kPanelBackground = 128; // the panel picture, the frame's background

inline constexpr PanelControl kPanelControls[] = {
    panel::movie(kTagDigit1, 511, 32, 140, 12), // digits 0..9, blank, P
    panel::movie(kTagDigit1 + 1, 528, 32, 141, 12),
    panel::movie(kTagDigit1 + 2, 545, 32, 142, 12),
    panel::movie(kTagDigit1 + 3, 563, 32, 143, 12),
    panel::movie(kTagLedColumn, 577, 26, 144, 8), // HiCut, RptInf and tick as three bits
    panel::movie(kTagBypassLed, 341, 59, 145, 2),
    panel::movie(kTagRateLed, 786, 61, 153, 101),
    panel::knob(kInput, 109, 25, 131),
    panel::knob(kOutput, 154, 25, 132),
    panel::knob(kFbck, 200, 25, 133),
    panel::knob(kMix, 352, 25, 136),
    panel::knob(kManVCO, 616, 25, 149),
    panel::knob(kDepth, 661, 25, 148),
    panel::onOff(kHiCut, 247, 44, 147),
    panel::knob(kWaveform, 706, 25, 151),
    panel::knob(kRate, 752, 25, 150),
    panel::onOff(kFbInv, 276, 44, 134),
    panel::onOff(kDlyInv, 306, 44, 135),
    panel::onOff(kRptInf, 399, 44, 137),
    panel::onOff(kDlyx2, 74, 45, 130),
    panel::onOff(kPower, 818, 45, 152),
    panel::slideSwitch(kTagModeSwitch, 457, 23, 155, 2),
    panel::kick(kTagLeftStep, 431, 33, 138),
    panel::kick(kTagRightStep, 470, 33, 139),
    panel::movie(kTagMeter, 41, 21, 146, 21), // 0 dB at the top, -24 dB at the bottom
    panel::slider(kTagCentreSlider, CRect(458, 34, 470, 59)),
    panel::slider(kTagDisplaySlider, CRect(505, 27, 591, 57)), // over the digits and the LED column
    panel::about(kTagAbout, CRect(806, 15, 867, 39), 129),     // over the logo
};

inline constexpr size_t kPanelControlCount = std::size(kPanelControls);

// The row of the control with this tag; kPanelControlCount if there is none.
constexpr size_t panelRow(int32_t tag)
{
    for (size_t row = 0; row < kPanelControlCount; ++row)
        if (kPanelControls[row].tag == tag) return row;
    return kPanelControlCount;
}

// ------------------------------------------------------------ checks

namespace panel {

constexpr bool setsParameter(PanelKind kind)
{
    return kind == PanelKind::Knob || kind == PanelKind::OnOff || kind == PanelKind::Switch;
}

constexpr bool tagsUnique()
{
    for (size_t a = 0; a < kPanelControlCount; ++a)
        for (size_t b = a + 1; b < kPanelControlCount; ++b)
            if (kPanelControls[a].tag == kPanelControls[b].tag) return false;
    return true;
}

// A control that sets a parameter has that parameter's index as its tag;
// every other control has a tag of the editor's own.
constexpr bool tagsFollowKinds()
{
    for (const PanelControl& c : kPanelControls) {
        const bool parameterTag = c.tag >= 0 && c.tag < kShownParameters;
        if (parameterTag != setsParameter(c.kind)) return false;
        if (!parameterTag && c.tag < kFirstOwnTag) return false;
    }
    return true;
}

// Every shown parameter but DlyTime has a control of its own.
constexpr bool everyParameterShown()
{
    for (int index = 0; index < kShownParameters; ++index)
        if ((panelRow(index) < kPanelControlCount) != (index != kDlyTime)) return false;
    return panelRow(kTagCentreSlider) < kPanelControlCount && panelRow(kTagDisplaySlider) < kPanelControlCount;
}

constexpr bool picturesGiven()
{
    for (const PanelControl& c : kPanelControls)
        if ((c.kind == PanelKind::Slider) != (c.bitmap == 0 && c.frames == 0)) return false;
    return true;
}

} // namespace panel

static_assert(kPanelControlCount == 28, "the panel's 28 controls");
static_assert(panel::tagsUnique(), "one control per tag");
static_assert(panel::tagsFollowKinds(), "parameter tags for the controls that set parameters, own tags for the rest");
static_assert(panel::everyParameterShown(), "a control for every shown parameter, the sliders for DlyTime");
static_assert(panel::picturesGiven(), "a picture for every control but the sliders");

} // namespace tyx
