/*
 * Derives every rate-dependent coefficient, ramp length and window size in one call, so the
 * results belong to the same sample rate.
 */
#include "RateCoefficients.h"

#include "Maths.h"

namespace tyx {

RateCoefficients RateCoefficients::forRate(int rate)
{
    RateCoefficients c;
    c.rate = rate;
    c.fs = (float)rate;
    c.smoothCoef = maths::exp(-kTwoPi * 30.0f / c.fs);
    c.hiCutCoef = maths::exp(-kTwoPi * 4000.0f / c.fs);
    c.envCoef = maths::exp(-kTwoPi * 10.0f / c.fs);
    c.rampLength = rate * 50 / 1000;
    c.holdRamp = maths::pow(maths::kMilli, -1.0f / (float)c.rampLength);
    c.window20 = rate / 50;
    c.levelWindow = rate > 100000 ? 16 : rate > 50000 ? 8 : rate > 25000 ? 4 : 2;
    // At 44100 the negated product is -141120, which makes 1 + 141120 = 141121 cells.
    c.bufferLength = 1 - (int)(c.fs * -3.2f);
    return c;
}

} // namespace tyx
