// The one table of the 36 parameters the host sees: the 18 sound
// parameters (name, label, steps, how the display is written, defaults)
// and, at 18 + i, the controller assignment of sound parameter i
// ("CC# " + name).
#pragma once

#include "NoteValues.h"
#include "ParameterIndex.h"
#include "Quantiser.h"

namespace tyx {

enum class DisplayKind {
    Gain,        // dB of gainFor(v) = 4*v^2
    MixShares,   // "dry:75 - 25:wet"
    DelayMs,     // current delay time in ms
    OnOff,       // "on" / "off"
    FeedbackDb,  // dB of v itself
    ClockFactor, // v + 0.5
    Percent,     // v*100 truncated
    WaveBlend,   // "sin:50 - 50:env", "env:50 <> 50:sqr"
    RateHz,      // rateHzFor(v) = 0.1*100^v
    ClockMode,   // "clk" / "dly"
    Numerator,   // from the numerator table
    Denominator, // from the denominator table
};

struct ParameterInfo {
    const char* name;
    const char* symbol; // a plain identifier for formats that name parameters so (LV2's port symbols)
    const char* label;
    int steps; // 0: continuous
    DisplayKind display;
    float initValue;       // in a program record made on its own (the factory bank overwrites them all)
    int defaultController; // the MIDI controller assigned until one is learnt
};

constexpr int kNumParameters = 2 * kNumSoundParameters;
constexpr int kControllerSteps = 129; // controller 0..127, 128 for none

constexpr ParameterInfo kParameters[kNumSoundParameters] = {
    {"Input", "input", "dB", 0, DisplayKind::Gain, 0.5f, 102},
    {"Output", "output", "dB", 0, DisplayKind::Gain, 0.5f, 103},
    {"Mix", "mix", "%", 0, DisplayKind::MixShares, 0.5f, 104},
    {"DlyTime", "dly_time", "ms", 0, DisplayKind::DelayMs, 0.62496096f, 105},
    {"Dlyx2", "dlyx2", " ", kSwitchSteps, DisplayKind::OnOff, 0.0f, 107},
    {"DlyInv", "dly_inv", " ", kSwitchSteps, DisplayKind::OnOff, 0.0f, 108},
    {"Fbck", "fbck", "dB", 0, DisplayKind::FeedbackDb, 0.0f, 109},
    {"HiCut", "hi_cut", " ", kSwitchSteps, DisplayKind::OnOff, 0.0f, 110},
    {"FbInv", "fb_inv", " ", kSwitchSteps, DisplayKind::OnOff, 0.0f, 111},
    {"ManVCO", "man_vco", "X", 0, DisplayKind::ClockFactor, 0.5f, 112},
    {"Depth", "depth", "%", 0, DisplayKind::Percent, 0.0f, 113},
    {"Waveform", "waveform", "", kSwitchSteps, DisplayKind::WaveBlend, 0.5f, 114},
    {"Rate", "rate", "Hz", 0, DisplayKind::RateHz, 0.0f, 115},
    {"RptInf", "rpt_inf", " ", kSwitchSteps, DisplayKind::OnOff, 0.0f, 116},
    {"Power", "power", " ", kSwitchSteps, DisplayKind::OnOff, 1.0f, 117},
    {"Dly<>Clk", "dly_clk", " ", kSwitchSteps, DisplayKind::ClockMode, 0.0f, 118},
    {"Num", "num", " ", kNumNumerators, DisplayKind::Numerator, 0.0f, 119},
    {"Den", "den", " ", kNumDenominators, DisplayKind::Denominator, 0.0f, 120},
};
static_assert(sizeof(kParameters) / sizeof(kParameters[0]) == kNumSoundParameters);

// The seven on/off switches (Waveform has two steps too, but is a blend).
constexpr bool isSwitchParameter(int index)
{
    return index >= 0 && index < kNumSoundParameters &&
           (kParameters[index].display == DisplayKind::OnOff || kParameters[index].display == DisplayKind::ClockMode);
}

// Longest texts, in characters without the terminator.
constexpr int kMaxNameLength = 12;    // "CC# Waveform"
constexpr int kMaxLabelLength = 2;    // "dB"
constexpr int kMaxDisplayLength = 16; // "env:50 <> 50:sqr"

namespace detail {
constexpr int length(const char* s)
{
    int n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}
constexpr bool textsFit()
{
    for (const ParameterInfo& p : kParameters)
        if (length("CC# ") + length(p.name) > kMaxNameLength || length(p.label) > kMaxLabelLength) return false;
    return true;
}
} // namespace detail
static_assert(detail::textsFit(), "every name (with \"CC# \") and label fits the host's text");

} // namespace tyx
