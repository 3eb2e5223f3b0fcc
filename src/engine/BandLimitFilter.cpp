#include "BandLimitFilter.h"

#include "RateCoefficients.h"
#include "Maths.h"

#include <cmath>
#include <utility>

namespace tyx {

namespace {
constexpr float kSqrt2 = 1.41421356237310f;
}

BandLimitFilter::Coefficients BandLimitFilter::Coefficients::forCorner(float cornerHz, float fs)
{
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

#if TYX_STEREO_SSE2
namespace {

// flush in all four lanes, by the same operations as on a pair.
inline __m128 flush4(__m128 a)
{
    const __m128d offset = _mm_set1_pd(kFlushOffset);
    const __m128 low = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(a), offset));
    const __m128 high = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), offset));
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(_mm_cvtps_pd(low), offset)),
                         _mm_cvtpd_ps(_mm_sub_pd(_mm_cvtps_pd(high), offset)));
}

// Lanes 0, 1 of the first section's value, lanes 2, 3 of the second's.
inline __m128 sides(Stereo first, Stereo second) { return _mm_movelh_ps(first.v, second.v); }
inline Stereo secondOf(__m128 v) { return Stereo(_mm_movehl_ps(v, v)); }

} // namespace

void BandLimitFilter::run(const Coefficients& c, State& s, const float* x, float* z, int n)
{
    if (n <= 0) return;
    // Frame 0 through the first section alone.
    Stereo in = Stereo::load(x);
    Stereo y = section(c, s.first, in, in);
    // Frame k through the first section and frame k - 1 through the
    // second, in one register: in lanes 0, 1 the first section's input and
    // state, in lanes 2, 3 the second's.
    const __m128 a0 = _mm_set1_ps(c.a0), a1 = _mm_set1_ps(c.a1), a2 = _mm_set1_ps(c.a2);
    const __m128 b1 = _mm_set1_ps(c.b1), b2 = _mm_set1_ps(c.b2);
    __m128 x1 = sides(s.first.x1, s.second.x1), x2 = sides(s.first.x2, s.second.x2);
    __m128 y1 = sides(s.first.y1, s.second.y1), y2 = sides(s.first.y2, s.second.y2);
    __m128 both = y.v; // y[0] in lanes 0, 1
    // The step writes the newest history into the older slot, so that two
    // steps with the slots' roles swapped need no copies between them.
    const auto step = [&](int k, __m128& newer, __m128& older, __m128& newerOut, __m128& olderOut) {
        const __m128 input = _mm_movelh_ps(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(x + 2 * k))),
                                           both); // x[k], y[k - 1]
        __m128 r = _mm_add_ps(_mm_mul_ps(a0, input), _mm_mul_ps(a1, newer));
        r = _mm_add_ps(r, _mm_mul_ps(a2, older));
        r = _mm_sub_ps(r, _mm_mul_ps(b1, newerOut));
        r = _mm_sub_ps(r, _mm_mul_ps(b2, olderOut));
        older = _mm_movelh_ps(input, newerOut); // the second section keeps the flushed y[k - 1]
        olderOut = flush4(r);
        _mm_storeh_pi(reinterpret_cast<__m64*>(z + 2 * (k - 1)), r); // z[k - 1]
        both = r;
    };
    int k = 1;
    for (; k + 1 < n; k += 2) {
        step(k, x1, x2, y1, y2);
        step(k + 1, x2, x1, y2, y1);
    }
    if (k < n) {
        step(k, x1, x2, y1, y2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    s.first = Section{Stereo(x1), Stereo(x2), Stereo(y1), Stereo(y2)};
    s.second = Section{secondOf(x1), secondOf(x2), secondOf(y1), secondOf(y2)};
    // The last frame through the second section alone.
    section(c, s.second, Stereo(both), s.first.y1).store(z + 2 * (n - 1));
}
#else
void BandLimitFilter::run(const Coefficients& c, State& s, const float* x, float* z, int n)
{
    for (int k = 0; k < n; ++k)
        process(c, s.first, s.second, Stereo::load(x + 2 * k)).store(z + 2 * k);
}
#endif

float BandLimitFilter::cornerFor(bool doubled, float fs, float thresholdHz)
{
    if (fs > thresholdHz) return doubled ? 6000.0f : 14000.0f;
    // For example, fs = 22050 gives 7000 Hz, or 3000 Hz doubled.
    return doubled ? fs * 6.0f / 44.1f : fs * 14.0f / 44.1f;
}

} // namespace tyx
