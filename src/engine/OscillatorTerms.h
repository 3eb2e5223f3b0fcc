// The oscillator's terms of a chunk of phases, with its weight applied:
// weight * (-sin(phase)) for the sine, weight * (+1 where phase <= 0, else
// -1) for the square. The wave is a block constant, tested once per chunk.
// On x86-64 the sine runs four phases at a time, in two SSE2 pairs of
// doubles, by the same operations in the same order as maths::sin, so the
// bits are those of the scalar function.
#pragma once

#include "Maths.h"

#if defined(__SSE2__) && !defined(TYX_SCALAR_STEREO)
#include <emmintrin.h>
#define TYX_OSCILLATOR_SSE2 1
#else
#define TYX_OSCILLATOR_SSE2 0
#endif

namespace tyx {

#if TYX_OSCILLATOR_SSE2
namespace detail {

// maths::sin of two phases (before their sign) as doubles: |x|, reflected
// beyond pi/2, through the sine kernel.
inline __m128d sinPairMagnitude(__m128d a)
{
    using namespace maths::table;
    const __m128d reflected = _mm_add_pd(_mm_sub_pd(_mm_set1_pd(kPiHi), a), _mm_set1_pd(kPiLo));
    const __m128d beyond = _mm_cmpgt_pd(a, _mm_set1_pd(kHalfPiHi));
    const __m128d r = _mm_or_pd(_mm_and_pd(beyond, reflected), _mm_andnot_pd(beyond, a));
    const __m128d s = _mm_mul_pd(r, r);
    __m128d p = _mm_set1_pd(kSinTaylor[9]);
    for (int k = 8; k >= 0; --k)
        p = _mm_add_pd(_mm_mul_pd(p, s), _mm_set1_pd(kSinTaylor[k]));
    return _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, s), p));
}

} // namespace detail
#endif

// Out of line: inlined in the loop, it takes registers that the loop keeps
// its state in (about 3 instructions a frame on the modulated programs).
__attribute__((noinline)) inline void oscillatorTerms(const float* phases, float* terms, int n, bool square,
                                                      float weight)
{
    if (square) {
        for (int j = 0; j < n; ++j)
            terms[j] = (phases[j] <= 0.0f ? 1.0f : -1.0f) * weight;
        return;
    }
    int j = 0;
#if TYX_OSCILLATOR_SSE2
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 w = _mm_set1_ps(weight);
    for (; j + 4 <= n; j += 4) {
        const __m128 x = _mm_loadu_ps(phases + j);
        const __m128 magnitude = _mm_andnot_ps(sign, x);
        const __m128d low = detail::sinPairMagnitude(_mm_cvtps_pd(magnitude));
        const __m128d high = detail::sinPairMagnitude(_mm_cvtps_pd(_mm_movehl_ps(magnitude, magnitude)));
        const __m128 y = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
        const __m128 sine = _mm_xor_ps(y, _mm_and_ps(sign, x)); // maths::sin(x)
        _mm_storeu_ps(terms + j, _mm_mul_ps(_mm_xor_ps(sine, sign), w));
    }
#endif
    for (; j < n; ++j)
        terms[j] = -maths::sin(phases[j]) * weight;
}

} // namespace tyx
