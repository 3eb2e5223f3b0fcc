// The engine's own maths: single-precision results of sin, the level power
// u^0.3, e^x, 2^x, tan and powers of constant bases, each evaluated in
// double from small tables and rounded once to float. Only IEEE additions,
// multiplications, divisions, conversions and integer bit operations (no
// fused multiply-add, no library call), so every compiler and platform we
// build with gives the same bits, and the results are correctly rounded on
// all but a handful of inputs (docs/engine-maths-accuracy.md; the sweep is
// tools/mathsweep). The tables are generated with MPFR (MathsTables.h).
//
// Domains of use: sin on [-pi, pi]; pow03 on every float >= 0; exp and
// exp2 where the result is a normal float; tan on (-pi/2, pi/2).
#pragma once

#include "MathsTables.h"

#include <bit>
#include <cstdint>

namespace tyx::maths {

namespace detail {

// sin(r) for |r| <= pi/2 (a little beyond is fine): the Taylor series to
// degree 21, whose remainder at pi/2 is below 2^-59.
inline double sinKernel(double r)
{
    const double s = r * r;
    double p = table::kSinTaylor[9];
    for (int k = 8; k >= 0; --k)
        p = p * s + table::kSinTaylor[k];
    return r + (r * s) * p;
}

// 2^(hi + lo) for |hi| < 1000 and |lo| tiny beside 1/64: 2^(k/32) from the
// table times e^r, r = (hi + lo - k/32) ln 2, |r| <= ln2/64, by its Taylor
// series to degree 6 (remainder below 2^-58).
inline double exp2Kernel(double hi, double lo)
{
    constexpr double kRound = 0x1.8p52; // adding and subtracting it rounds to an integer
    const double k = (hi * 32.0 + kRound) - kRound;
    const double r = ((hi - k * 0x1p-5) + lo) * table::kLn2; // hi - k/32 is exact
    double p = table::kExpTaylor[4];
    for (int n = 3; n >= 0; --n)
        p = p * r + table::kExpTaylor[n];
    const double er = 1.0 + (r + (r * r) * p);
    const int64_t ki = (int64_t)k;
    const double scale = std::bit_cast<double>((uint64_t)((ki >> 5) + 1023) << 52);
    return (table::kExp2Fraction[ki & 31] * er) * scale;
}

// y with its sign flipped where x is negative (an exclusive or of sign bits).
inline float withSignOf(float x, float y)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(y) ^ (std::bit_cast<uint32_t>(x) & 0x80000000u));
}

} // namespace detail

// sin(x) for x in [-pi, pi]. Beyond pi/2 the argument is reflected, sin(x)
// = sin(pi - x), with pi as two doubles, so that the result keeps its
// relative accuracy near +-pi. Computed for |x| and given x's sign, so that
// it is odd to the bit (-0 included).
inline float sin(float x)
{
    const double a = x < 0.0f ? -(double)x : (double)x;
    const double r = a > table::kHalfPiHi ? (table::kPiHi - a) + table::kPiLo : a;
    return detail::withSignOf(x, (float)detail::sinKernel(r));
}

// u^0.3f (the exponent 0.300000011920928955078125) for u >= 0; 0 for 0 (and
// for NaN or negative u, which the engine never gives). u = 2^e * m with m
// in [1, 2); m = c (1 + t) with c the middle of the 64th of [1, 2) that
// holds m, |t| <= 1/128; u^y = 2^(ye) c^y (1 + t)^y with the first two from
// tables and the last by its binomial series to degree 6 (remainder below
// 2^-54). A normal u is split from its own bits with one range test; a
// subnormal one from the bits of its (normal) double.
inline float pow03(float u)
{
    const uint32_t b = std::bit_cast<uint32_t>(u);
    int biased;                                               // the exponent of u with the bias of a float
    uint64_t fraction;                                        // m - 1 as the 52 fraction bits of a double
    if (__builtin_expect(b - 0x00800000u < 0x7f000000u, 1)) { // positive, normal, finite
        biased = (int)(b >> 23);
        fraction = (uint64_t)(b & 0x007fffffu) << 29;
    } else {
        if (!(u > 0.0f)) return 0.0f;
        if (!(u <= 0x1.fffffep127f)) return u;                    // infinity
        const uint64_t bits = std::bit_cast<uint64_t>((double)u); // exact
        biased = (int)(bits >> 52) - 1023 + 127;                  // down to -22
        fraction = bits & 0x000fffffffffffffull;
    }
    const int i = (int)(fraction >> 46);
    const double m = std::bit_cast<double>(fraction | 0x3ff0000000000000ull);
    const double t = m * table::kPowInverseCentre[i] - 1.0;
    double p = table::kPowBinomial[5];
    for (int k = 4; k >= 0; --k)
        p = p * t + table::kPowBinomial[k];
    const double scale = table::kPowExponent[biased + 22] * table::kPowCentre[i]; // the table starts at e = -149
    return (float)(scale + scale * (p * t));
}

// e^x, for x where the result is a normal float. x log2(e) as two doubles:
// x times the 29-bit head is exact.
inline float exp(float x)
{
    const double d = x;
    return (float)detail::exp2Kernel(d * table::kLog2EHi, d * table::kLog2ELo);
}

// 2^x, for x where the result is a normal float.
inline float exp2(float x) { return (float)detail::exp2Kernel((double)x, 0.0); }

// base^y for a base known here, by its logarithm to base 2 as two doubles.
struct ConstantBase {
    double log2Hi, log2Lo; // the head has 29 bits, so y times it is exact
};
inline constexpr ConstantBase kHundred{table::kLog2HundredHi, table::kLog2HundredLo};
inline constexpr ConstantBase kMilli{table::kLog2MilliHi, table::kLog2MilliLo}; // the float 0.001f

inline float pow(const ConstantBase& base, float y)
{
    const double d = y;
    return (float)detail::exp2Kernel(d * base.log2Hi, d * base.log2Lo);
}

// tan(x) for |x| < pi/2: sin(|x|) / sin(pi/2 - |x|) (the cosine), both by
// the sine kernel, divided in double, with x's sign.
inline float tan(float x)
{
    const double a = x < 0.0f ? -(double)x : (double)x;
    const double c = detail::sinKernel((table::kHalfPiHi - a) + table::kHalfPiLo);
    return detail::withSignOf(x, (float)(detail::sinKernel(a) / c));
}

} // namespace tyx::maths
