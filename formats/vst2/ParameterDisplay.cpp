/*
 * Turns a sound parameter's value into the short text a host shows beside it. parameterDisplay
 * picks a format from the parameter table: plain numbers go to AudioEffect's converters, words and
 * composed texts through writeText and writeFormatted. The delay time comes from the engine's
 * delayMs, the other texts from the stored value.
 */
#include "ParameterDisplay.h"

#include "AudioEffect.h"
#include "DelayEngine.h"
#include "NoteValues.h"
#include "ParameterMapping.h"
#include "ParameterTable.h"
#include "Quantiser.h"

#include <cmath>
#include <cstdio>

namespace tyx {

namespace {

constexpr int kHelperLength = 12; // what the formatting helpers may write

void writeText(char* text, const char* source) { vstStrncpy(text, source, kMaxDisplayLength); }

// Formats into a scratch buffer first, so that no value can write past the
// host's text, however the format expands.
template <typename... Args> void writeFormatted(char* text, const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    writeText(text, buffer);
}

// Truncates the dry share and takes wet as the rest, so both add up to 100: v = 0.25 gives dry:75
// - 25:wet. A dry share below 1 % already reads as wet.
void mixShares(float v, char* text)
{
    const int dry = (int)((1.0f - v) * 100.0f);
    if (dry == 0)
        writeText(text, "wet");
    else if (dry == 100)
        writeText(text, "dry");
    else
        writeFormatted(text, "dry:%d - %d:wet", dry, 100 - dry);
}

// The range is two fades that meet at 0.5, with b running 0..200: w = 0.25 gives sin:50 - 50:env,
// w = 0.75 gives env:50 <> 50:sqr.
void waveBlend(float w, char* text)
{
    const float b = w * 200.0f;
    if (w == 0.0f)
        writeText(text, "sin");
    else if (w < 0.5f)
        writeFormatted(text, "sin:%d - %d:env", (int)(100.0f - b), (int)b);
    else if (w == 0.5f)
        writeText(text, "env");
    else if (w < 1.0f)
        writeFormatted(text, "env:%d <> %d:sqr", (int)(200.0f - b), (int)(b - 100.0f));
    else
        writeText(text, "sqr");
}

} // namespace

// Other indices, the controller parameters among them, leave text as it was.
void parameterDisplay(int index, const DelayEngine& engine, char* text)
{
    if (index < 0 || index >= kNumSoundParameters) return;
    const float v = engine.getParameter(index); // stored values are finite and within 0..1
    switch (kParameters[index].display) {
    case DisplayKind::Gain: AudioEffect::dB2string(gainFor(v), text, kHelperLength); break;
    case DisplayKind::MixShares: mixShares(v, text); break;
    // Adding 0.5 before the cast rounds to the nearest millisecond; Percent below truncates.
    case DisplayKind::DelayMs: AudioEffect::int2string((int)(engine.delayMs() + 0.5f), text, kHelperLength); break;
    case DisplayKind::OnOff: writeText(text, isSwitchOn(v) ? "on" : "off"); break;
    case DisplayKind::FeedbackDb: AudioEffect::dB2string(v, text, kHelperLength); break;
    case DisplayKind::ClockFactor: AudioEffect::float2string(v + 0.5f, text, kHelperLength); break;
    case DisplayKind::Percent: AudioEffect::int2string((int)(v * 100.0f), text, kHelperLength); break;
    case DisplayKind::WaveBlend: waveBlend(v, text); break;
    case DisplayKind::RateHz: AudioEffect::float2string(rateHzFor(v), text, kHelperLength); break;
    case DisplayKind::ClockMode: writeText(text, isSwitchOn(v) ? "clk" : "dly"); break;
    case DisplayKind::Numerator:
        writeFormatted(text, "%1.0f", (double)kNumerators[stepIndex(v, kNumNumerators)]);
        break;
    case DisplayKind::Denominator:
        writeFormatted(text, "%.0f", (double)kDenominators[stepIndex(v, kNumDenominators)]);
        break;
    }
}

} // namespace tyx
