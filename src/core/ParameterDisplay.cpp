/*
 * Turns a stored parameter value into the short text a host shows, choosing the format by the
 * parameter's DisplayKind. The helpers print into a scratch buffer and copy a bounded part of it
 * to the caller, 12 characters for plain numbers and kMaxDisplayLength for the rest. The delay
 * time is the exception to using the stored value: it comes from the engine's current delay.
 */
#include "ParameterDisplay.h"

#include "DelayEngine.h"
#include "NoteValues.h"
#include "ParameterMapping.h"
#include "ParameterInfo.h"
#include "Quantiser.h"

#include <cmath>
#include <cstdio>

namespace tyx {

namespace {

constexpr size_t kNumberLength = 12; // what a number may take of the display

// At most `length` characters of source and the terminator.
void copyText(char* text, const char* source, size_t length)
{
    // The terminator comes on top of length, so text needs length + 1 bytes.
    size_t n = 0;
    for (; n < length && source[n]; ++n)
        text[n] = source[n];
    text[n] = 0;
}

void writeText(char* text, const char* source) { copyText(text, source, kMaxDisplayLength); }

// Formats into a scratch buffer first, so that no value can write past the
// host's text, however the format expands.
template <typename... Args> void writeFormatted(char* text, const char* format, Args... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    writeText(text, buffer);
}

// A gain in dB with two decimals, "-oo" for 0; a plain number with two.
void decibels(float gain, char* text)
{
    char buffer[64];
    // The logarithm has no finite result for 0, so this case must come first. A gain of 1 gives
    // 0.00 and 0.5 gives -6.02.
    if (gain <= 0.0f || !std::isfinite(gain))
        std::snprintf(buffer, sizeof buffer, "-oo");
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", 20.0 * std::log10((double)gain));
    copyText(text, buffer, kNumberLength);
}

void decimal(float v, char* text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", (double)v); // stored values are finite
    copyText(text, buffer, kNumberLength);
}

void integer(int v, char* text)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", v);
    copyText(text, buffer, kNumberLength);
}

void mixShares(float v, char* text)
{
    // Only the dry share is truncated and wet is the remainder, so the two add up to 100: 0.25
    // gives dry:75 - 25:wet. Below one per cent dry, as at 0.995, the text is already wet.
    const int dry = (int)((1.0f - v) * 100.0f);
    if (dry == 0)
        writeText(text, "wet");
    else if (dry == 100)
        writeText(text, "dry");
    else
        writeFormatted(text, "dry:%d - %d:wet", dry, 100 - dry);
}

void waveBlend(float w, char* text)
{
    // Each half of the range spans 100 of b: 0.75 gives b = 150 and env:50 <> 50:sqr, which is 16
    // characters. Both shares are truncated, so they can add up to 99, as 0.252 gives sin:49 -
    // 50:env.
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

void parameterDisplay(int index, const DelayEngine& engine, char* text)
{
    // The text stays untouched here, not even terminated.
    if (index < 0 || index >= kNumSoundParameters) return;
    const float v = engine.getParameter(index); // stored values are finite and within 0..1
    switch (kParameters[index].display) {
    case DisplayKind::Gain: decibels(gainFor(v), text); break;
    case DisplayKind::MixShares: mixShares(v, text); break;
    // Rounds to the nearest millisecond, 350.6 to 351, while Percent below truncates, 0.999 to 99.
    case DisplayKind::DelayMs: integer((int)(engine.delayMs() + 0.5f), text); break;
    case DisplayKind::OnOff: writeText(text, isSwitchOn(v) ? "on" : "off"); break;
    // The stored feedback is itself the gain, whereas Gain goes through gainFor first.
    case DisplayKind::FeedbackDb: decibels(v, text); break;
    case DisplayKind::ClockFactor: decimal(v + 0.5f, text); break;
    case DisplayKind::Percent: integer((int)(v * 100.0f), text); break;
    case DisplayKind::WaveBlend: waveBlend(v, text); break;
    case DisplayKind::RateHz: decimal(rateHzFor(v), text); break;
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
