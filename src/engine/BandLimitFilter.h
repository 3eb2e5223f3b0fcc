// The input band-limit filter: two identical second-order Butterworth
// low-pass sections in series (-6 dB at the corner, -24 dB/octave above),
// coefficients by the bilinear transform in single precision.
//
// The engine computes a coefficient set on the thread that derives its
// working values (the audio thread at a block's start), so a set is never
// shared between threads.
#pragma once

#include "Stereo.h"

namespace tyx {

class BandLimitFilter {
public:
    struct Coefficients {
        float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        static Coefficients forCorner(float cornerHz, float fs);
    };

    // State of one section for both channels: last two inputs and outputs
    // (the outputs stored flushed).
    struct Section {
        Stereo x1, x2, y1, y2;
    };
    struct State {
        Section first, second;
    };

    // Corner for the doubler state: 14000 Hz (6000 Hz doubled) above the
    // threshold, otherwise the same proportion to fs as at 44100 Hz.
    static float cornerFor(bool doubled, float fs, float thresholdHz);

    // One sample through both sections; the sections' states move on.
    static inline Stereo process(const Coefficients& c, Section& first, Section& second, Stereo x)
    {
        Stereo a0 = Stereo::both(c.a0), a1 = Stereo::both(c.a1), a2 = Stereo::both(c.a2);
        Stereo b1 = Stereo::both(c.b1), b2 = Stereo::both(c.b2);
        Stereo y = a0 * x + a1 * first.x1 + a2 * first.x2 - b1 * first.y1 - b2 * first.y2;
        first.x2 = first.x1;
        first.x1 = x;
        first.y2 = first.y1;
        first.y1 = flush(y);
        // The second section takes the first one's output as computed; its
        // input history keeps the flushed value.
        Stereo z = a0 * y + a1 * second.x1 + a2 * second.x2 - b1 * second.y1 - b2 * second.y2;
        second.x2 = second.x1;
        second.x1 = first.y1;
        second.y2 = second.y1;
        second.y1 = flush(z);
        return z;
    }
};

} // namespace tyx
