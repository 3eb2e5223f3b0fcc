/*
 * Converts a value typed as the plug-in displays it, such as "-6dB" or "clk", to the normalised 0
 * to 1 value, or explains what the parameter takes. normalised tries the named choices first, then
 * splits off a number, compares its unit with the parameter's label and converts it by display
 * kind. accepted supplies the ranges quoted in the refusals. Both public functions look up
 * tyx::kParameters by index, which must be valid for that table.
 */
#include "ParameterUnits.h"

#include "ParameterInfo.h"
#include "ParameterMapping.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace {

using tyx::DisplayKind;

std::string lower(std::string text)
{
    // The cast matters: tolower is undefined for the negative values that a signed char gives for
    // bytes above 127.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// "-6dB" -> -6 and "db"; "-oo" and "-inf" are minus infinity.
bool splitNumber(const std::string& text, double& number, std::string& unit)
{
    std::string folded = lower(text);
    for (const char* minusInfinity : {"-oo", "-inf"})
        if (folded.rfind(minusInfinity, 0) == 0) {
            number = -INFINITY;
            unit = folded.substr(std::string(minusInfinity).size());
            return true;
        }
    // Checking the first character keeps strtod from reading words such as "nan" or "inf" as
    // numbers; "+inf" gets past it and is caught by the isinf test below.
    if (folded.empty() || std::string("0123456789+-.").find(folded[0]) == std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtod(folded.c_str(), &end);
    if (end == folded.c_str() || errno != 0 || std::isnan(number) || std::isinf(number)) return false;
    unit = end;
    // Lets "800 ms" read the same as "800ms".
    while (!unit.empty() && unit[0] == ' ')
        unit.erase(0, 1);
    return true;
}

// One of the named choices of a two-state or blend parameter.
bool namedValue(const std::string& text, std::initializer_list<std::pair<const char*, float>> names, float& value)
{
    for (const auto& [name, v] : names)
        if (strcasecmp(text.c_str(), name) == 0) {
            value = v;
            return true;
        }
    return false;
}

// The step whose note value is number, at the centre of its step.
bool noteValue(double number, const float* values, int count, float& value)
{
    // The comparison is exact, so a number between two entries is refused and not rounded to the
    // nearest.
    for (int i = 0; i < count; ++i)
        if (number == (double)values[i]) {
            value = tyx::stepValue(i, count);
            return true;
        }
    return false;
}

// Both ends are included, and a lowest of -INFINITY lets minus infinity itself through.
bool inRange(double number, double lowest, double highest) { return number >= lowest && number <= highest; }

// Number in the parameter's unit to its normalised value; false if outside.
bool fromNumber(DisplayKind kind, double number, float& value)
{
    switch (kind) {
    case DisplayKind::Gain: {
        if (!inRange(number, -INFINITY, 20.0 * std::log10(4.0))) return false;
        // Inverts gain = 4 * value * value: 0 dB is gain 1 and gives sqrt(1/4) = 0.5, and minus
        // infinity gives 0. The top of the range gives 1, where min removes any rounding excess.
        value = std::min(1.0f, (float)std::sqrt(std::pow(10.0, number / 20.0) / 4.0));
        return true;
    }
    case DisplayKind::FeedbackDb:
        if (!inRange(number, -INFINITY, 0.0)) return false;
        // Here the value is the amplitude itself: 0 dB gives 1, -6 dB about 0.501, minus infinity
        // 0.
        value = (float)std::pow(10.0, number / 20.0);
        return true;
    case DisplayKind::DelayMs:
        if (!inRange(number, 0.0, tyx::kLongestDelayMs)) return false;
        value = tyx::delayValueFor((float)number);
        return true;
    case DisplayKind::MixShares:
    case DisplayKind::Percent:
        if (!inRange(number, 0.0, 100.0)) return false;
        value = (float)(number / 100.0);
        return true;
    case DisplayKind::ClockFactor:
        if (!inRange(number, 0.5, 1.5)) return false;
        // The range is one wide, so a shift is enough: 1.2 becomes 0.7.
        value = (float)(number - 0.5);
        return true;
    case DisplayKind::RateHz:
        if (!inRange(number, tyx::kSlowestRateHz, tyx::kFastestRateHz)) return false;
        value = tyx::rateValueFor((float)number);
        return true;
    case DisplayKind::Numerator: return noteValue(number, tyx::kNumerators, tyx::kNumNumerators, value);
    case DisplayKind::Denominator: return noteValue(number, tyx::kDenominators, tyx::kNumDenominators, value);
    // These kinds are set by name only, through fromName.
    case DisplayKind::OnOff:
    case DisplayKind::ClockMode:
    case DisplayKind::WaveBlend: return false;
    }
    return false;
}

// False means only that no name matched; normalised then tries the text as a number. MixShares
// accepts both forms.
bool fromName(DisplayKind kind, const std::string& text, float& value)
{
    switch (kind) {
    case DisplayKind::OnOff: return namedValue(text, {{"off", 0.0f}, {"on", 1.0f}}, value);
    case DisplayKind::ClockMode: return namedValue(text, {{"dly", 0.0f}, {"clk", 1.0f}}, value);
    case DisplayKind::WaveBlend: return namedValue(text, {{"sin", 0.0f}, {"env", 0.5f}, {"sqr", 1.0f}}, value);
    case DisplayKind::MixShares: return namedValue(text, {{"dry", 0.0f}, {"wet", 1.0f}}, value);
    default: return false;
    }
}

// Entries are cut to whole numbers for the message.
std::string listOf(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? ", " : "") + std::to_string((int)values[i]);
    return text;
}

} // namespace

// These texts repeat the limits that fromNumber enforces, so change both together; 12.04 is 20 *
// log10(4) rounded.
std::string ParameterUnits::accepted(int index)
{
    switch (tyx::kParameters[index].display) {
    case DisplayKind::Gain: return "-oo..12.04 dB";
    case DisplayKind::FeedbackDb: return "-oo..0 dB";
    case DisplayKind::DelayMs: return "0..3200 ms";
    case DisplayKind::MixShares: return "0..100 % (wet), dry or wet";
    case DisplayKind::Percent: return "0..100 %";
    case DisplayKind::ClockFactor: return "0.5..1.5 X";
    case DisplayKind::RateHz: return "0.1..10 Hz";
    case DisplayKind::OnOff: return "on or off";
    case DisplayKind::ClockMode: return "clk or dly";
    case DisplayKind::WaveBlend: return "sin, env or sqr";
    case DisplayKind::Numerator: return "one of " + listOf(tyx::kNumerators, tyx::kNumNumerators);
    case DisplayKind::Denominator: return "one of " + listOf(tyx::kDenominators, tyx::kNumDenominators);
    }
    return "";
}

// value is written only on success and error only on failure.
bool ParameterUnits::normalised(int index, const std::string& text, float& value, std::string& error)
{
    const tyx::ParameterInfo& info = tyx::kParameters[index];
    const std::string refusal = std::string(info.name) + "=" + text + ": ";
    if (fromName(info.display, text, value)) return true;
    double number = 0.0;
    std::string unit;
    if (!splitNumber(text, number, unit)) {
        error = refusal + "not a value " + info.name + " takes (" + accepted(index) + ", or 0..1)";
        return false;
    }
    // Lower case and without trailing blanks, to match the folded unit from splitNumber.
    std::string label = lower(info.label);
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    // A number without a unit is taken to be in the parameter's own.
    if (!unit.empty() && unit != label) {
        // Folding keeps the length, so the same count of characters from the end of text recovers
        // the unit as the user typed it.
        const std::string given = text.substr(text.size() - unit.size());
        error = refusal +
                (label.empty() ? std::string(info.name) + " has no unit"
                               : std::string(info.name) + " is in " + info.label + ", not " + given) +
                " (" + accepted(index) + ")";
        return false;
    }
    if (!fromNumber(info.display, number, value)) {
        error = refusal + "outside what " + info.name + " takes (" + accepted(index) + ", or 0..1)";
        return false;
    }
    return true;
}
