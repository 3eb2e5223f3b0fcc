// The quantiser that turns a parameter value into a step number and back:
// switches (2 steps), Num (5), Den (13), controller assignments (129) and the
// controller-name display (130).
#pragma once

namespace tyx {

constexpr int kSwitchSteps = 2; // off, on

// floor(n*v), plus one half, truncated; at most n - 1. Values below 0 (and
// NaN) give step 0, so the conversion to int is always defined.
inline int stepIndex(float value, int count)
{
    float scaled = __builtin_floorf((float)count * value);
    if (!(scaled >= 0.0f)) return 0;
    if (scaled >= (float)count) return count - 1;
    return (int)(scaled + 0.5f);
}

// The centre of step i: (i + 0.5) / n.
inline float stepValue(int index, int count) { return ((float)index + 0.5f) / (float)count; }

// A switch is on in its upper half: step 1 of 2, which is exactly a value of
// at least one half (2v is exact, and floor(2v) >= 1 where 2v >= 1); NaN is
// off. Written as the comparison: the engine asks it every block, and floor
// is a long sequence without SSE4.1.
inline bool isSwitchOn(float value) { return value >= 0.5f; }

} // namespace tyx
