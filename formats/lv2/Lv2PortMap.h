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
    kControlIn, // atom sequence: MIDI, time:Position and the panel's messages
    kNotifyOut, // atom sequence: the plug-in's messages to the panel
    kNumPorts
};

// The room the notify port needs: a status and an answer of a bank's bytes.
constexpr uint32_t kNotifyPortSize = 8192;

enum class PortKind {
    Linear,      // the parameter's value itself, 0..1
    Toggle,      // 0 off, 1 on (lv2:toggled)
    DelayMs,     // 0..3200 ms, delayMsFor
    RateHz,      // 0.1..10 Hz, rateHzFor
    Blend,       // Waveform: 0 sine .. 0.5 envelope .. 1 square
    Numerator,   // 1, 3, 5, 7, 9 (lv2:enumeration)
    Denominator, // 1, 2, 3, ... 96 (lv2:enumeration)
};

// A port shows what the panel's display shows: a unit where it has one,
// the note values, the switches as toggles; the other knobs their 0..1.
constexpr PortKind portKindFor(DisplayKind display)
{
    switch (display) {
    case DisplayKind::DelayMs: return PortKind::DelayMs;
    case DisplayKind::OnOff:
    case DisplayKind::ClockMode: return PortKind::Toggle;
    case DisplayKind::WaveBlend: return PortKind::Blend;
    case DisplayKind::RateHz: return PortKind::RateHz;
    case DisplayKind::Numerator: return PortKind::Numerator;
    case DisplayKind::Denominator: return PortKind::Denominator;
    default: return PortKind::Linear;
    }
}

constexpr PortKind portKind(int parameter) { return portKindFor(kParameters[parameter].display); }
constexpr const char* portSymbol(int parameter) { return kParameters[parameter].symbol; }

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
