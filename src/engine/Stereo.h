// A left/right pair of floats that the loop treats as one value, so both
// channels run through the same instructions. On x86-64 it is an SSE2
// register (lanes 0 and 1; the upper two lanes carry no meaning); elsewhere
// two plain floats. Every operation is one IEEE single-precision operation
// per lane, so both builds give the same bits as scalar code.
#pragma once

#include "Flush.h"

// TYX_SCALAR_STEREO forces the plain path (to test it on x86-64).
#if defined(__SSE2__) && !defined(TYX_SCALAR_STEREO)
#include <emmintrin.h>
#define TYX_STEREO_SSE2 1
#else
#include <cmath>
#define TYX_STEREO_SSE2 0
#endif

namespace tyx {

// A constant in all four lanes, defined out of line (Stereo.cpp) so that
// the compiler cannot fold it: it then takes the constant as a memory
// operand, where a folded one is rebuilt from its scalar with a load and a
// shuffle, inside loops when registers run short.
struct alignas(16) LaneConstant {
    float lanes[4];
};
// Hidden, so that position-independent code addresses them directly.
#if defined(__GNUC__) && !defined(_WIN32)
#define TYX_LANE_CONSTANT extern __attribute__((visibility("hidden"))) const LaneConstant
#else
#define TYX_LANE_CONSTANT extern const LaneConstant
#endif
TYX_LANE_CONSTANT kLaneHalf, kLaneQuarter, kLaneOne, kLaneTwo, kLaneThree, kLaneFour, kLaneFive;
TYX_LANE_CONSTANT kLaneSignBit; // -0.0
#undef TYX_LANE_CONSTANT

#if TYX_STEREO_SSE2

struct Stereo {
    __m128 v;

    Stereo() : v(_mm_setzero_ps()) {}
    explicit Stereo(__m128 x) : v(x) {}
    static Stereo both(float x) { return Stereo(_mm_set1_ps(x)); }
    // A constant in both lanes; with a literal the compiler keeps it as one
    // aligned memory operand.
    static Stereo constant(float x) { return both(x); }
    static Stereo constant(const LaneConstant& c) { return Stereo(_mm_load_ps(c.lanes)); }
    static Stereo pair(float left, float right) { return Stereo(_mm_unpacklo_ps(_mm_set_ss(left), _mm_set_ss(right))); }
    // Two adjacent floats, left first (the interleaved delay line and level rings).
    static Stereo load(const float* p)
    {
        return Stereo(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
    }
    void store(float* p) const { _mm_store_sd(reinterpret_cast<double*>(p), _mm_castps_pd(v)); }

    float left() const { return _mm_cvtss_f32(v); }
    float right() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1)); }
    float sum() const { return left() + right(); } // left + right, in that order
};

inline Stereo operator+(Stereo a, Stereo b) { return Stereo(_mm_add_ps(a.v, b.v)); }
inline Stereo operator-(Stereo a, Stereo b) { return Stereo(_mm_sub_ps(a.v, b.v)); }
inline Stereo operator*(Stereo a, Stereo b) { return Stereo(_mm_mul_ps(a.v, b.v)); }
inline Stereo operator/(Stereo a, Stereo b) { return Stereo(_mm_div_ps(a.v, b.v)); }
inline Stereo operator*(float a, Stereo b) { return Stereo::both(a) * b; }

inline Stereo abs(Stereo a) { return Stereo(_mm_andnot_ps(_mm_load_ps(kLaneSignBit.lanes), a.v)); }

// Per lane: a > b ? ifAbove : otherwise.
inline Stereo selectAbove(Stereo a, Stereo b, Stereo ifAbove, Stereo otherwise)
{
    __m128 mask = _mm_cmpgt_ps(a.v, b.v);
    return Stereo(_mm_or_ps(_mm_and_ps(mask, ifAbove.v), _mm_andnot_ps(mask, otherwise.v)));
}

// Per lane: NaN and infinities become 0; finite values are limited to +-limit.
inline Stereo finiteLimited(Stereo a, float limit)
{
    __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v);
    __m128 x = _mm_and_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(__builtin_inff())), a.v);
    return Stereo(_mm_max_ps(_mm_min_ps(x, _mm_set1_ps(limit)), _mm_set1_ps(-limit)));
}

// Per lane: NaN and infinities become 0, finite values pass bit for bit.
inline Stereo finiteOrZero(Stereo a)
{
    __m128 finite = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v), _mm_set1_ps(__builtin_inff()));
    return Stereo(_mm_and_ps(finite, a.v));
}

// Both lanes differ from zero (a NaN counts as non-zero).
inline bool bothNonZero(Stereo a) { return (_mm_movemask_ps(_mm_cmpneq_ps(a.v, _mm_setzero_ps())) & 3) == 3; }

// Whether a lane of a is above the same lane of b.
inline bool anyAbove(Stereo a, Stereo b) { return (_mm_movemask_ps(_mm_cmpgt_ps(a.v, b.v)) & 3) != 0; }

// The value as the compiler must treat it: unknown, so that a constant made
// before a loop is kept (in a register or as a memory operand) instead of
// being rebuilt on every pass.
inline Stereo opaque(Stereo a)
{
    __asm__("" : "+x"(a.v));
    return a;
}

// Whether every one of n samples is finite and within +-limit, so that
// finiteLimited returns each one unchanged.
inline bool allWithin(const float* p, int n, float limit)
{
    const __m128 magnitudeMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 bound = _mm_set1_ps(limit);
    __m128 ok = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int k = 0;
    for (; k + 4 <= n; k += 4) // NaN compares false, infinity exceeds the bound
        ok = _mm_and_ps(ok, _mm_cmple_ps(_mm_and_ps(_mm_loadu_ps(p + k), magnitudeMask), bound));
    bool within = _mm_movemask_ps(ok) == 0xf;
    for (; k < n; ++k)
        within = within && __builtin_fabsf(p[k]) <= limit;
    return within;
}

alignas(16) constexpr double kFlushOffsets[2] = {kFlushOffset, kFlushOffset};

inline Stereo flush(Stereo a)
{
    __m128d offset = _mm_load_pd(kFlushOffsets);
    __m128 lifted = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(a.v), offset));
    return Stereo(_mm_cvtpd_ps(_mm_sub_pd(_mm_cvtps_pd(lifted), offset)));
}

// flush with the scalar flush's test ahead: both lanes at 2^-34 or beyond
// come back as they are (the same bits, see kFlushIdentity; a quiet NaN,
// which the full path returns unchanged, too). The branch costs
// instructions; it pays where the flush is on the per-sample chain.
inline Stereo flushTested(Stereo a)
{
    const __m128 magnitude = _mm_andnot_ps(_mm_load_ps(kLaneSignBit.lanes), a.v);
    if ((_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(kFlushIdentity))) & 3) == 0) return a;
    return flush(a);
}

#else

struct Stereo {
    float l = 0.0f;
    float r = 0.0f;
    static Stereo constant(float x) { return Stereo(x, x); }
    static Stereo constant(const LaneConstant& c) { return Stereo(c.lanes[0], c.lanes[1]); }

    Stereo() = default;
    Stereo(float left, float right) : l(left), r(right) {}
    static Stereo both(float x) { return Stereo(x, x); }
    static Stereo pair(float left, float right) { return Stereo(left, right); }
    static Stereo load(const float* p) { return Stereo(p[0], p[1]); }
    void store(float* p) const
    {
        p[0] = l;
        p[1] = r;
    }

    float left() const { return l; }
    float right() const { return r; }
    float sum() const { return l + r; }
};

inline Stereo operator+(Stereo a, Stereo b) { return Stereo(a.l + b.l, a.r + b.r); }
inline Stereo operator-(Stereo a, Stereo b) { return Stereo(a.l - b.l, a.r - b.r); }
inline Stereo operator*(Stereo a, Stereo b) { return Stereo(a.l * b.l, a.r * b.r); }
inline Stereo operator/(Stereo a, Stereo b) { return Stereo(a.l / b.l, a.r / b.r); }
inline Stereo operator*(float a, Stereo b) { return Stereo(a * b.l, a * b.r); }

inline Stereo abs(Stereo a) { return Stereo(std::fabs(a.l), std::fabs(a.r)); }

inline Stereo selectAbove(Stereo a, Stereo b, Stereo ifAbove, Stereo otherwise)
{
    return Stereo(a.l > b.l ? ifAbove.l : otherwise.l, a.r > b.r ? ifAbove.r : otherwise.r);
}

inline float finiteLimitedLane(float x, float limit)
{
    if (!(std::fabs(x) < __builtin_inff())) return 0.0f;
    return x > limit ? limit : (x < -limit ? -limit : x);
}

inline Stereo finiteLimited(Stereo a, float limit)
{
    return Stereo(finiteLimitedLane(a.l, limit), finiteLimitedLane(a.r, limit));
}

inline Stereo finiteOrZero(Stereo a)
{
    return Stereo(std::fabs(a.l) < __builtin_inff() ? a.l : 0.0f, std::fabs(a.r) < __builtin_inff() ? a.r : 0.0f);
}

inline bool bothNonZero(Stereo a) { return a.l != 0.0f && a.r != 0.0f; }
inline bool anyAbove(Stereo a, Stereo b) { return a.l > b.l || a.r > b.r; }

inline Stereo flush(Stereo a) { return Stereo(flush(a.l), flush(a.r)); }
inline Stereo flushTested(Stereo a) { return flush(a); } // the scalar flush tests already

inline Stereo opaque(Stereo a) { return a; }

inline bool allWithin(const float* p, int n, float limit)
{
    bool within = true;
    for (int k = 0; k < n; ++k)
        within = within && std::fabs(p[k]) <= limit;
    return within;
}

#endif

} // namespace tyx
