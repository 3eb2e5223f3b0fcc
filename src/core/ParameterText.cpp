#include "ParameterText.h"

#include "NoteValues.h"
#include "ParameterInfo.h"
#include "ParameterMapping.h"
#include "Quantiser.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tyx {

namespace {

// The number a display text shows, in the order of the values: every text
// of a parameter maps to one number that grows with its value, so a search
// over the values finds the text again. NaN: not a text of this kind.
double textKey(DisplayKind kind, const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int a = 0, b = 0;
    char* end = nullptr;
    switch (kind) {
    case DisplayKind::OnOff: return !std::strcmp(text, "off") ? 0.0 : (!std::strcmp(text, "on") ? 1.0 : nan);
    case DisplayKind::ClockMode: return !std::strcmp(text, "dly") ? 0.0 : (!std::strcmp(text, "clk") ? 1.0 : nan);
    case DisplayKind::MixShares:
        if (!std::strcmp(text, "dry")) return 0.0;
        if (!std::strcmp(text, "wet")) return 100.0;
        return std::sscanf(text, "dry:%d - %d:wet", &a, &b) == 2 ? b : nan;
    case DisplayKind::WaveBlend:
        // Both shares are truncated, so the first one tells texts with the
        // same second share apart (it falls as the value grows).
        if (!std::strcmp(text, "sin")) return 0.0;
        if (!std::strcmp(text, "env")) return 100000.0;
        if (!std::strcmp(text, "sqr")) return 300000.0;
        if (std::sscanf(text, "sin:%d - %d:env", &a, &b) == 2) return b * 1000.0 + (100 - a);
        return std::sscanf(text, "env:%d <> %d:sqr", &a, &b) == 2 ? 100001.0 + b * 1000.0 + (100 - a) : nan;
    case DisplayKind::Gain:
    case DisplayKind::FeedbackDb:
        if (!std::strcmp(text, "-oo")) return -std::numeric_limits<double>::infinity();
        break;
    default: break;
    }
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return nan;
    // "-0.00" (just below unity) comes before "0.00".
    return v == 0.0 && text[0] == '-' ? -1e-300 : v;
}

void write(char* text, size_t size, const char* format, double v) { std::snprintf(text, size, format, v); }

} // namespace

// The VST build's display of the value itself (for DlyTime its mapping in
// ms: the text a value stands for, whatever the clock shows now).
void parameterText(int id, float v, char* text, size_t size)
{
    if (id < 0 || id >= kNumSoundParameters) {
        if (size > 0) text[0] = '\0';
        return;
    }
    switch (kParameters[id].display) {
    case DisplayKind::Gain:
    case DisplayKind::FeedbackDb: {
        const float gain = kParameters[id].display == DisplayKind::Gain ? gainFor(v) : v;
        if (gain <= 0.0f)
            std::snprintf(text, size, "-oo");
        else
            write(text, size, "%.2f", 20.0 * std::log10((double)gain));
        break;
    }
    case DisplayKind::MixShares: {
        const int dry = (int)((1.0f - v) * 100.0f);
        if (dry == 0 || dry == 100)
            std::snprintf(text, size, "%s", dry == 0 ? "wet" : "dry");
        else
            std::snprintf(text, size, "dry:%d - %d:wet", dry, 100 - dry);
        break;
    }
    case DisplayKind::DelayMs: std::snprintf(text, size, "%d", (int)(delayMsFor(v) + 0.5f)); break;
    case DisplayKind::OnOff: std::snprintf(text, size, "%s", isSwitchOn(v) ? "on" : "off"); break;
    case DisplayKind::ClockFactor: write(text, size, "%.2f", v + 0.5f); break;
    case DisplayKind::Percent: std::snprintf(text, size, "%d", (int)(v * 100.0f)); break;
    case DisplayKind::WaveBlend: {
        const float b = v * 200.0f;
        if (v == 0.0f || v == 0.5f || v >= 1.0f)
            std::snprintf(text, size, "%s", v == 0.0f ? "sin" : (v == 0.5f ? "env" : "sqr"));
        else if (v < 0.5f)
            std::snprintf(text, size, "sin:%d - %d:env", (int)(100.0f - b), (int)b);
        else
            std::snprintf(text, size, "env:%d <> %d:sqr", (int)(200.0f - b), (int)(b - 100.0f));
        break;
    }
    case DisplayKind::RateHz: write(text, size, "%.2f", rateHzFor(v)); break;
    case DisplayKind::ClockMode: std::snprintf(text, size, "%s", isSwitchOn(v) ? "clk" : "dly"); break;
    case DisplayKind::Numerator: write(text, size, "%1.0f", kNumerators[stepIndex(v, kNumNumerators)]); break;
    case DisplayKind::Denominator: write(text, size, "%.0f", kDenominators[stepIndex(v, kNumDenominators)]); break;
    }
}

bool parameterFromText(int id, const char* text, float& value)
{
    if (id < 0 || id >= kNumSoundParameters || !text) return false;
    const DisplayKind kind = kParameters[id].display;
    const double wanted = textKey(kind, text);
    if (std::isnan(wanted)) return false;
    // The lowest value in 0..1 whose text shows `wanted` or more: the texts
    // grow with the value, and 0..1 as float bits is in order too.
    auto keyOf = [&](float v) {
        char shown[64];
        parameterText(id, v, shown, sizeof shown);
        return textKey(kind, shown);
    };
    uint32_t low = 0, high = 0x3f800000u; // the bits of 0.0f and 1.0f
    auto at = [](uint32_t bits) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    if (keyOf(at(high)) < wanted) {
        low = high;
    } else {
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (keyOf(at(mid)) >= wanted)
                high = mid;
            else
                low = mid + 1;
        }
    }
    value = at(low);
    return true;
}

} // namespace tyx
