/*
 * Converts between a sound parameter's 0..1 value and the value its port shows, and gives each
 * port's range. Each conversion switches on portKind, and toParameterValue limits its input with
 * portMinimum and portMaximum first, so the ranges and the mapping must change together.
 */
#include "Lv2PortMap.h"

#include "NoteValues.h"
#include "ParameterMapping.h"
#include "Quantiser.h"

#include <cmath>
#include <cstring>

namespace tyx::lv2 {

namespace {

float clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The table entry nearest to x (the lower one on a tie).
int nearestIndex(const float* table, int count, float x)
{
    int best = 0;
    // The strict comparison keeps the earlier entry on a tie: among 1, 3, 5, 7, 9 an x of 4 is 1
    // away from both 3 and 5 and gives index 1, the 3.
    for (int i = 1; i < count; ++i)
        if (std::fabs(table[i] - x) < std::fabs(table[best] - x)) best = i;
    return best;
}

} // namespace

// The note value tables must ascend, since their first entry serves as the minimum and their last
// as the maximum.
float portMinimum(int parameter)
{
    switch (portKind(parameter)) {
    case PortKind::RateHz: return kSlowestRateHz;
    case PortKind::Numerator: return kNumerators[0];
    case PortKind::Denominator: return kDenominators[0];
    default: return 0.0f;
    }
}

float portMaximum(int parameter)
{
    switch (portKind(parameter)) {
    case PortKind::DelayMs: return kLongestDelayMs;
    case PortKind::RateHz: return kFastestRateHz;
    case PortKind::Numerator: return kNumerators[kNumNumerators - 1];
    case PortKind::Denominator: return kDenominators[kNumDenominators - 1];
    default: return 1.0f;
    }
}

// Lv2Plugin::applyPort compares this result with the host's value by ==, so toggles give exactly 0
// or 1 and note values the table entry itself, not its index.
float toPortValue(int parameter, float v)
{
    switch (portKind(parameter)) {
    case PortKind::Toggle: return isSwitchOn(v) ? 1.0f : 0.0f;
    case PortKind::DelayMs: return delayMsFor(v);
    case PortKind::RateHz: return rateHzFor(v);
    case PortKind::Numerator: return kNumerators[stepIndex(v, kNumNumerators)];
    case PortKind::Denominator: return kDenominators[stepIndex(v, kNumDenominators)];
    default: return v;
    }
}

float toParameterValue(int parameter, float portValue)
{
    // Returned early because comparisons with NaN are false: it would otherwise switch a toggle
    // off and pick the first note value.
    if (std::isnan(portValue)) return portValue;
    // A delay of 5000 becomes 3200 here, and infinities become the port's limits.
    const float x = clamp(portValue, portMinimum(parameter), portMaximum(parameter));
    switch (portKind(parameter)) {
    case PortKind::Toggle:
        return stepValue(x >= 0.5f ? 1 : 0, kSwitchSteps); // 0.25 off, 0.75 on, as the factory bank stores them
    case PortKind::DelayMs: return delayValueFor(x);
    case PortKind::RateHz: return rateValueFor(x);
    case PortKind::Numerator: return stepValue(nearestIndex(kNumerators, kNumNumerators, x), kNumNumerators);
    case PortKind::Denominator: return stepValue(nearestIndex(kDenominators, kNumDenominators, x), kNumDenominators);
    default: return x;
    }
}

// The match is exact, including case; a null symbol gives -1.
int parameterForSymbol(const char* symbol)
{
    for (int p = 0; p < kNumSoundParameters; ++p)
        if (symbol && std::strcmp(portSymbol(p), symbol) == 0) return p;
    return -1;
}

} // namespace tyx::lv2
