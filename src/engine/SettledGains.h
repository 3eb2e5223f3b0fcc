// The smoothers' per-sample gains, and the settled set of them that a block
// takes from its start when the smoothers have settled. Settled smoothers
// repeat with period two (the offset alternates): when two samples bring
// them back to the same bits, every even and every odd sample takes the
// same gains. The set is kept with the bits it was computed from, so that a
// block that starts from the same ones (every block of a steady state)
// takes it as it is.
#pragma once

#include "Stereo.h"

#include <cmath>
#include <cstring>

namespace tyx {

inline constexpr float kFeedbackFloor = 1e-5f; // smoothed feedback below this is exactly 0
inline constexpr float kWetRounding = 1e-18f;

// The per-sample one-pole smoothers (30 Hz) of the gains, mix, feedback and
// depth. `step` holds (1 - a) * target for each; d is the sample's
// alternating offset, which the feedback smoother goes without.
struct Smoothed {
    float inputGain, outputGain, mix, feedback, depth;

    void advance(float a, const Smoothed& step, float d)
    {
        inputGain = a * inputGain + step.inputGain + d;
        outputGain = a * outputGain + step.outputGain + d;
        mix = a * mix + step.mix + d;
        feedback = a * feedback + step.feedback;
        if (fabsf(feedback) < kFeedbackFloor) feedback = 0.0f;
        depth = a * depth + step.depth + d;
    }

    bool sameBits(const Smoothed& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// What one sample takes from the smoothers: the input gain left by the
// previous sample, then the updated values as the loop uses them.
struct SampleGains {
    float d, inputGain, dryGain, wetGain, feedback, depth;
    // Envelope levels below this leave the modulation inaudible: from the
    // bound of modulationInaudible, |m * depth| <= (1 + u) |depth|, which
    // stays below 2^-26 for u < 2^-27 / |depth| - 1 (the two roundings here
    // add less than 2^-22 relative). Infinite at depth 0; negative, so never
    // met, for depths from 2^-27 up.
    float quietLevel;

    static SampleGains of(float d, float inputGainBefore, const Smoothed& now, float dlyInvSign)
    {
        float w = now.mix * now.outputGain;
        w = (w + kWetRounding) - kWetRounding;
        return SampleGains{d,
                           inputGainBefore,
                           now.outputGain - w,
                           w * dlyInvSign,
                           now.feedback,
                           now.depth,
                           0x1p-27f / fabsf(now.depth) - 1.0f};
    }
};

// A sample's gains as the loop applies them, in both lanes. The feedback
// gain carries the polarity: (h * f) * s with s = +-1 is s * fl(h * f),
// which is fl(h * (s * f)) because rounding to nearest is symmetric under
// negation (and the signs of zeros multiply alike), so one product gives
// the same bits as two.
struct StereoGains {
    Stereo inputGain, offset, dryGain, wetGain, feedback;
    float quietLevel, depth;

    static StereoGains of(const SampleGains& g, float fbInvSign)
    {
        return StereoGains{Stereo::both(g.inputGain),
                           Stereo::both(g.d),
                           Stereo::both(g.dryGain),
                           Stereo::both(g.wetGain),
                           Stereo::both(g.feedback * fbInvSign),
                           g.quietLevel,
                           g.depth};
    }
};

class SettledGains {
public:
    // Whether the smoothers have settled, starting from `smooth` with the
    // block's offset d (the last sample's) and targets; if so, gains()
    // holds the two samples' gains and afterOdd() the smoothers after one
    // sample.
    bool settle(const Smoothed& smooth, const Smoothed& target, float a, float d, float dlyInvSign, float fbInvSign)
    {
        const Source now{smooth, target, a, d, dlyInvSign, fbInvSign};
        if (known && std::memcmp(&now, &source, sizeof now) == 0) return settled;
        source = now;
        known = true;
        compute();
        return settled;
    }
    const StereoGains* gains() const { return pair; }
    const Smoothed& afterOdd() const { return first; }

private:
    // Everything the set is computed from, compared bit for bit.
    struct Source {
        Smoothed smooth, target;
        float a, d, dlyInvSign, fbInvSign;
    };

    void compute()
    {
        const Source& s = source;
        const float oneMinusA = 1.0f - s.a;
        const Smoothed step{oneMinusA * s.target.inputGain, oneMinusA * s.target.outputGain, oneMinusA * s.target.mix,
                            oneMinusA * s.target.feedback, oneMinusA * s.target.depth};
        first = s.smooth;
        first.advance(s.a, step, -s.d);
        Smoothed second = first;
        second.advance(s.a, step, s.d);
        pair[0] = StereoGains::of(SampleGains::of(-s.d, s.smooth.inputGain, first, s.dlyInvSign), s.fbInvSign);
        pair[1] = StereoGains::of(SampleGains::of(s.d, first.inputGain, second, s.dlyInvSign), s.fbInvSign);
        settled = second.sameBits(s.smooth);
    }

    Source source;
    bool known = false, settled = false;
    StereoGains pair[2];
    Smoothed first; // after the first sample
};

} // namespace tyx
