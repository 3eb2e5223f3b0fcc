// The LV2 face's port table: the bundle's URIs, the port numbers, and how a
// port's value in the host's units maps to a sound parameter's 0..1 value.
// The plug-in glue and the Turtle generator both read it, so the bundle's
// description and the code cannot disagree. Names, steps, ranges and
// mappings come from the parameter table (ParameterInfo.h,
// ParameterMapping.h), defaults from the factory bank.
#pragma once

#include "ParameterInfo.h"

#include <cstdint>

namespace tyx::lv2 {

// Written once here; the generated Turtle files take them from this table.
#define TYX_LV2_URI "https://tyx-auralworks.net/lv2/tyx70"
constexpr const char* kPluginUri = TYX_LV2_URI;
constexpr const char* kUiUri = TYX_LV2_URI "#ui";
constexpr const char* kStatePrefix = TYX_LV2_URI "#";
constexpr const char* kPresetPrefix = TYX_LV2_URI "/preset/";

// Ports 0..17 are the sound parameters, in the parameter table's order.
enum Port : uint32_t {
    kAudioInLeft = kNumSoundParameters,
    kAudioInRight,
    kAudioOutLeft,
    kAudioOutRight,
    kControlIn, // atom sequence: MIDI and time:Position
    kNumPorts
};

enum class PortKind {
    Linear,      // the parameter's value itself, 0..1
    Toggle,      // 0 off, 1 on (lv2:toggled)
    DelayMs,     // 0..3200 ms, delayMsFor
    RateHz,      // 0.1..10 Hz, rateHzFor
    Blend,       // Waveform: 0 sine .. 0.5 envelope .. 1 square
    Numerator,   // 1, 3, 5, 7, 9 (lv2:enumeration)
    Denominator, // 1, 2, 3, ... 96 (lv2:enumeration)
};

struct PortInfo {
    const char* symbol;
    PortKind kind;
};

constexpr PortInfo kPortInfo[kNumSoundParameters] = {
    {"input", PortKind::Linear},     {"output", PortKind::Linear},  {"mix", PortKind::Linear},
    {"dly_time", PortKind::DelayMs}, {"dlyx2", PortKind::Toggle},   {"dly_inv", PortKind::Toggle},
    {"fbck", PortKind::Linear},      {"hi_cut", PortKind::Toggle},  {"fb_inv", PortKind::Toggle},
    {"man_vco", PortKind::Linear},   {"depth", PortKind::Linear},   {"waveform", PortKind::Blend},
    {"rate", PortKind::RateHz},      {"rpt_inf", PortKind::Toggle}, {"power", PortKind::Toggle},
    {"dly_clk", PortKind::Toggle},   {"num", PortKind::Numerator},  {"den", PortKind::Denominator},
};
static_assert(sizeof(kPortInfo) / sizeof(kPortInfo[0]) == kNumSoundParameters);

constexpr bool togglesAreSwitches()
{
    for (int p = 0; p < kNumSoundParameters; ++p)
        if ((kPortInfo[p].kind == PortKind::Toggle) != isSwitchParameter(p)) return false;
    return true;
}
static_assert(togglesAreSwitches(), "a toggled port for every switch and for nothing else");

float portMinimum(int parameter);
float portMaximum(int parameter);

// The port value that shows the parameter value v (0..1).
float toPortValue(int parameter, float v);
// The parameter value (0..1) for a port value; out-of-range values are
// limited to the port's range; NaN stays NaN (the effect ignores it).
float toParameterValue(int parameter, float portValue);

// The parameter whose port has this symbol, or -1.
int parameterForSymbol(const char* symbol);

} // namespace tyx::lv2
