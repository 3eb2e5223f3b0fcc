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

    // One section's step: its output for input x (as computed), and its
    // state moves on with `kept` as the input it remembers.
    static inline Stereo section(const Coefficients& c, Section& s, Stereo x, Stereo kept)
    {
        Stereo a0 = Stereo::both(c.a0), a1 = Stereo::both(c.a1), a2 = Stereo::both(c.a2);
        Stereo b1 = Stereo::both(c.b1), b2 = Stereo::both(c.b2);
        Stereo y = a0 * x + a1 * s.x1 + a2 * s.x2 - b1 * s.y1 - b2 * s.y2;
        s.x2 = s.x1;
        s.x1 = kept;
        s.y2 = s.y1;
        s.y1 = flush(y);
        return y;
    }

    // One sample through both sections; the sections' states move on. The
    // second section takes the first one's output as computed; its input
    // history keeps the flushed value.
    static inline Stereo process(const Coefficients& c, Section& first, Section& second, Stereo x)
    {
        const Stereo y = section(c, first, x, x);
        return section(c, second, y, first.y1);
    }

    // n frames of interleaved (left, right) input through both sections
    // into z, the same bits as process frame by frame. On x86-64 the two
    // sections run side by side in one register, the second a frame behind
    // the first.
    static void run(const Coefficients& c, State& s, const float* x, float* z, int n);
};

} // namespace tyx
