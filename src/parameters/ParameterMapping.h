// What a sound parameter's normalised value (0..1) means: the mappings the
// engine plays, the display writes and the LV2 ports show, and their
// inverses. Mix, Fbck, ManVCO and Depth are read as they are (Fbck is the
// feedback gain itself); switches by isSwitchOn, Num and Den through the
// note values (NoteValues.h).
#pragma once

#include "Maths.h"

#include <cmath>

namespace tyx {

constexpr float kLongestDelayMs = 3200.0f; // DlyTime 1
constexpr float kSlowestRateHz = 0.1f;     // Rate 0
constexpr float kFastestRateHz = 10.0f;    // Rate 1

// Input and Output: 4 v^2, so 0.5 is unity gain and 1 is +12 dB.
inline float gainFor(float v) { return 4.0f * v * v; }

// DlyTime: 0..3200 ms, linear.
inline float delayMsFor(float v) { return v * kLongestDelayMs; }

inline float delayValueFor(float ms) { return ms / kLongestDelayMs; }

// Rate: 0.1 * 100^v Hz, 0.1 to 10 Hz, 1 Hz at 0.5; the engine's own power
// function, so every platform gets the same frequency.
inline float rateHzFor(float v) { return kSlowestRateHz * maths::pow(maths::kHundred, v); }

// The inverse for 0.1..10 Hz, limited to 0..1; 1 Hz gives exactly 0.5.
inline float rateValueFor(float hz)
{
    const float v = 0.5f * log10f(hz * (1.0f / kSlowestRateHz));
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace tyx
