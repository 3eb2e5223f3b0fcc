// The clock mode's note values and tempo: Num/Den of a whole note, chosen
// by stepIndex(Num, 5) and stepIndex(Den, 13), at 40..400 beats per minute.
#pragma once

namespace tyx {

constexpr int kNumNumerators = 5;
constexpr int kNumDenominators = 13;
constexpr float kNumerators[kNumNumerators] = {1, 3, 5, 7, 9};
constexpr float kDenominators[kNumDenominators] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};
static_assert(sizeof(kNumerators) / sizeof(kNumerators[0]) == kNumNumerators);
static_assert(sizeof(kDenominators) / sizeof(kDenominators[0]) == kNumDenominators);

constexpr float kMinTempo = 40.0f; // beats per minute
constexpr float kMaxTempo = 400.0f;

// Length of numerator/denominator of a whole note (four beats) at `tempo`
// beats per minute, in ms; tempo > 0.
inline float wholeNoteMs(float numerator, float denominator, float tempo)
{
    return numerator * 240000.0f / (denominator * tempo);
}

// The tempo of the editor's tempo control x (finite, at most 1 counts as
// 1): 400 x beats per minute, at least 40.
inline float tempoForControl(float x)
{
    const float t = kMaxTempo * (x > 1.0f ? 1.0f : x);
    return t < kMinTempo ? kMinTempo : t;
}

} // namespace tyx
