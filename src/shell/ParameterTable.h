// The one table of the 36 parameters the host sees: the 18 sound
// parameters (name, label, steps, how the display is written) and, at
// 18 + i, the controller assignment of sound parameter i ("CC# " + name).
#pragma once

#include "ParameterIndex.h"

namespace tyx {

enum class DisplayKind {
    Gain,        // dB of 4*v^2
    MixShares,   // "dry:75 - 25:wet"
    DelayMs,     // current delay time in ms
    OnOff,       // "on" / "off"
    FeedbackDb,  // dB of v itself
    ClockFactor, // v + 0.5
    Percent,     // v*100 truncated
    WaveBlend,   // "sin:50 - 50:env", "env:50 <> 50:sqr"
    RateHz,      // 0.1*100^v
    ClockMode,   // "clk" / "dly"
    Numerator,   // from the numerator table
    Denominator, // from the denominator table
};

struct ParameterInfo {
    const char* name;
    const char* label;
    int steps; // 0: continuous
    DisplayKind display;
};

constexpr int kNumParameters = 2 * kNumSoundParameters;
constexpr int kControllerSteps = 129; // controller 0..127, 128 for none

constexpr ParameterInfo kParameters[kNumSoundParameters] = {
    {"Input", "dB", 0, DisplayKind::Gain},
    {"Output", "dB", 0, DisplayKind::Gain},
    {"Mix", "%", 0, DisplayKind::MixShares},
    {"DlyTime", "ms", 0, DisplayKind::DelayMs},
    {"Dlyx2", " ", 2, DisplayKind::OnOff},
    {"DlyInv", " ", 2, DisplayKind::OnOff},
    {"Fbck", "dB", 0, DisplayKind::FeedbackDb},
    {"HiCut", " ", 2, DisplayKind::OnOff},
    {"FbInv", " ", 2, DisplayKind::OnOff},
    {"ManVCO", "X", 0, DisplayKind::ClockFactor},
    {"Depth", "%", 0, DisplayKind::Percent},
    {"Waveform", "", 2, DisplayKind::WaveBlend},
    {"Rate", "Hz", 0, DisplayKind::RateHz},
    {"RptInf", " ", 2, DisplayKind::OnOff},
    {"Power", " ", 2, DisplayKind::OnOff},
    {"Dly<>Clk", " ", 2, DisplayKind::ClockMode},
    {"Num", " ", 5, DisplayKind::Numerator},
    {"Den", " ", 13, DisplayKind::Denominator},
};
static_assert(sizeof(kParameters) / sizeof(kParameters[0]) == kNumSoundParameters);

// Longest texts, in characters without the terminator.
constexpr int kMaxNameLength = 12;    // "CC# Waveform"
constexpr int kMaxLabelLength = 2;    // "dB"
constexpr int kMaxDisplayLength = 16; // "env:50 <> 50:sqr"

// Writes the name of parameter 0..35 (nothing for other indices).
void parameterName(int index, char* text);
// Writes the label; " " for every index without a label of its own.
void parameterLabel(int index, char* text);

} // namespace tyx
