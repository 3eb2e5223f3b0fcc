/*
 * Picks a corner from the sample rate and doubler state, and turns a corner into the coefficients
 * both filter sections share.
 */
#include "BandLimitFilter.h"

#include "RateCoefficients.h"
#include "Maths.h"

#include <cmath>

namespace tyx {

namespace {
constexpr float kSqrt2 = 1.41421356237310f;
}

BandLimitFilter::Coefficients BandLimitFilter::Coefficients::forCorner(float cornerHz, float fs)
{
    // The tangent prewarps the corner, which the bilinear transform would otherwise shift;
    // cornerHz must lie between 0 and fs / 2.
    float c = 1.0f / maths::tan(kPi * cornerHz / fs);
    float n = c * c + kSqrt2 * c + 1.0f;
    Coefficients k;
    k.a0 = 1.0f / n;
    k.a1 = 2.0f / n;
    k.a2 = 1.0f / n;
    k.b1 = -2.0f * (c * c - 1.0f) / n;
    k.b2 = (c * c - kSqrt2 * c + 1.0f) / n;
    return k;
}

float BandLimitFilter::cornerFor(bool doubled, float fs, float thresholdHz)
{
    if (fs > thresholdHz) return doubled ? 6000.0f : 14000.0f;
    // For example, fs = 22050 gives 7000 Hz, or 3000 Hz doubled.
    return doubled ? fs * 6.0f / 44.1f : fs * 14.0f / 44.1f;
}

} // namespace tyx
