/*
 * Measures how accurately the engine's maths functions and the C library's round, against a long
 * double reference, over float ranges or listed inputs. engineDomains pairs the functions with the
 * inputs to try; sweep hands slices of one domain to threads, which each fill a Part of their own
 * and merge it under a lock. MPFR, the slower judge, decides the inputs where the long double lies
 * too near a rounding midpoint.
 */
#include "Sweep.h"

#include "BandLimitFilter.h"
#include "Maths.h"
#include "RateCoefficients.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <thread>

namespace tyx::sweep {

namespace {

// The thresholds the engine passes to BandLimitFilter::cornerFor.
constexpr float kDlyx2ThresholdHz = 28000.0f, kResumeThresholdHz = 30000.0f;

// The distance of y from the exact value r, in units of the last place of
// the float binade of r.
double ulpError(float y, long double r)
{
    const long double a = fabsl(r);
    // Below the smallest normal float, and at zero, the float spacing stays 2^-149, so e is held
    // at -126. For r in [1, 2) e is 0 and the unit 2^-23: y = 1 + 2^-23 against r = 1 is an error
    // of 1.
    const int e = a >= 0x1p-126L ? ilogbl(a) : -126;
    return (double)(fabsl((long double)y - r) / ldexpl(1.0L, e - 23));
}

// The float nearest r, or NaN where r lies so close to a midpoint between two
// floats that its own error (a few units of the long double's last place)
// could put it on either side.
float roundedOrUndecided(long double r)
{
    const float f = (float)r;
    const long double a = fabsl(r);
    const int e = a >= 0x1p-126L ? ilogbl(a) : -126;
    const long double ulp = ldexpl(1.0L, e - 23);
    const long double below = (long double)std::nextafter(f, -INFINITY),
                      above = (long double)std::nextafter(f, INFINITY);
    // Where long double has a 64-bit significand, its last place is 2^-40 of a float ulp, so this
    // margin is 2^10 of those units. Both neighbours are tested on their own because at a power of
    // two the gap towards zero is half the other.
    const long double margin = ulp * 0x1p-30L;
    if (fabsl(r - ((long double)f + below) / 2) < margin || fabsl(r - ((long double)f + above) / 2) < margin)
        return NAN;
    return f;
}

// One thread's tally, filled without a lock and merged once when the thread runs out of slices.
struct Part {
    Accuracy a;
    void note(Worst& w, float x, double error)
    {
        if (error > w.error) w = {x, error};
    }
    void add(const Domain& d, float x)
    {
        const long double r = d.reference(x);
        float exact = roundedOrUndecided(r);
        if (std::isnan(exact)) {
            exact = d.exact(x);
            ++a.undecided;
        }
        const float ours = d.ours(x), library = d.library(x);
        ++a.checked;
        // Bits are compared, not values, so a -0 where +0 is exact counts as misrounded.
        if (std::bit_cast<uint32_t>(ours) != std::bit_cast<uint32_t>(exact)) {
            ++a.oursMisrounded;
            if (a.oursMisroundedInputs.size() < 64) a.oursMisroundedInputs.push_back(x);
        }
        if (std::bit_cast<uint32_t>(library) != std::bit_cast<uint32_t>(exact)) ++a.libraryMisrounded;
        // Measured from r even where MPFR settled the rounding: r is too coarse to pick a side of
        // a midpoint there, but fine enough for a distance. A correctly rounded result can still
        // show up to 0.5.
        note(a.ours, x, ulpError(ours, r));
        note(a.library, x, ulpError(library, r));
    }
};

// The counts come out the same in whatever order the threads finish. Equal worst errors keep the
// one merged first, and with more than 64 misrounded inputs the ones kept depend on that order
// too.
void merge(Accuracy& into, const Accuracy& a)
{
    into.checked += a.checked;
    into.oursMisrounded += a.oursMisrounded;
    into.libraryMisrounded += a.libraryMisrounded;
    into.undecided += a.undecided;
    if (a.ours.error > into.ours.error) into.ours = a.ours;
    if (a.library.error > into.library.error) into.library = a.library;
    for (float x : a.oursMisroundedInputs)
        if (into.oursMisroundedInputs.size() < 64) into.oursMisroundedInputs.push_back(x);
}

// The floats from `from` to `to` in order, as 64-bit steps: the negative ones
// by their magnitudes' bits (flipped), then the others.
int64_t ordinal(float x)
{
    // The bits of negative floats run backwards as integers, so they are mirrored: +0 is 0, -0 is
    // -1 and the negative subnormal nearest zero is -2. Both zeros are thus separate inputs.
    const int32_t b = std::bit_cast<int32_t>(x);
    return b < 0 ? -(int64_t)(b & 0x7fffffff) - 1 : (int64_t)b;
}
float fromOrdinal(int64_t n)
{
    return n < 0 ? std::bit_cast<float>((uint32_t)(-(n + 1)) | 0x80000000u) : std::bit_cast<float>((uint32_t)n);
}

} // namespace

// threads and stride must be at least 1: without a thread nothing is checked, and stride is a
// divisor below. Both ends of the range belong to it.
Accuracy sweep(const Domain& d, int threads, int stride)
{
    const bool listed = !d.inputs.empty();
    if (listed) stride = 1; // a list is short: always all of it
    const int64_t first = listed ? 0 : ordinal(d.from);
    const int64_t last = listed ? (int64_t)d.inputs.size() - 1 : ordinal(d.to);
    constexpr int64_t kSlice = 1 << 20;
    std::atomic<int64_t> next{first};
    Accuracy total;
    std::mutex m;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            Part part;
            // Each fetch_add claims a slice that no other thread gets, and a begin past last ends
            // the thread. The 64-bit counter has ample room for that overshoot.
            for (int64_t begin; (begin = next.fetch_add(kSlice)) <= last;) {
                const int64_t end = std::min(last, begin + kSlice - 1);
                // Starts at the slice's first n whose distance from first is a multiple of stride,
                // so the points tried do not depend on the slicing. With first 0 and stride 3, the
                // slice at 1048576 has remainder 1, adds 2 and starts at 1048578.
                for (int64_t n = begin + (stride - (begin - first) % stride) % stride; n <= end; n += stride)
                    part.add(d, listed ? d.inputs[(size_t)n] : fromOrdinal(n));
            }
            std::lock_guard<std::mutex> lock(m);
            merge(total, part.a);
        });
    for (auto& t : pool)
        t.join();
    std::sort(total.oursMisroundedInputs.begin(), total.oursMisroundedInputs.end());
    return total;
}

namespace {

// MPFR at float precision: its results are correctly rounded.
struct Mp {
    mpfr_t x, y, z;
    // 24 bits is a float's significand, so the MPFR function rounds once and get() changes nothing
    // in a normal result. The variadic calls read variables up to a null mpfr_ptr, hence the cast.
    Mp() { mpfr_inits2(24, x, y, z, (mpfr_ptr) nullptr); }
    ~Mp() { mpfr_clears(x, y, z, (mpfr_ptr) nullptr); }
    float get() { return mpfr_get_flt(y, MPFR_RNDN); }
};

// f(v) for one of MPFR's functions of one argument.
template <int (*F)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)> float mpOf(float v)
{
    Mp m;
    mpfr_set_flt(m.x, v, MPFR_RNDN);
    F(m.y, m.x, MPFR_RNDN);
    return m.get();
}
float mpSin(float v) { return mpOf<mpfr_sin>(v); }
float mpTan(float v) { return mpOf<mpfr_tan>(v); }
float mpExp(float v) { return mpOf<mpfr_exp>(v); }
float mpExp2(float v) { return mpOf<mpfr_exp2>(v); }
float mpPowOf(float base, float v)
{
    Mp m;
    mpfr_set_flt(m.x, base, MPFR_RNDN);
    mpfr_set_flt(m.z, v, MPFR_RNDN);
    mpfr_pow(m.y, m.x, m.z, MPFR_RNDN);
    return m.get();
}
float mpPow03(float u) { return mpPowOf(u, 0.3f); }

float oursPow03(float u) { return maths::pow03(u); }
float libPow03(float u) { return powf(u, 0.3f); }
// The exponent is the float 0.3f, about 0.300000012, widened; 0.3L would be the reference for a
// different function from powf's. The base 0.001f is widened below for the same reason.
long double refPow03(float u) { return powl(u, (long double)0.3f); }
float oursHundred(float v) { return maths::pow(maths::kHundred, v); }
float libHundred(float v) { return powf(100.0f, v); }
long double refHundred(float v) { return powl(100.0L, v); }
float mpHundred(float v) { return mpPowOf(100.0f, v); }
float oursMilli(float v) { return maths::pow(maths::kMilli, v); }
float libMilli(float v) { return powf(0.001f, v); }
long double refMilli(float v) { return powl((long double)0.001f, v); }
float mpMilli(float v) { return mpPowOf(0.001f, v); }

float oursSin(float x) { return maths::sin(x); }
float libSin(float x) { return sinf(x); }
long double refSin(float x) { return sinl(x); }
float oursTan(float x) { return maths::tan(x); }
float libTan(float x) { return tanf(x); }
long double refTan(float x) { return tanl(x); }
float oursExp(float x) { return maths::exp(x); }
float libExp(float x) { return expf(x); }
long double refExp(float x) { return expl(x); }
float oursExp2(float x) { return maths::exp2(x); }
float libExp2(float x) { return exp2f(x); }
long double refExp2(float x) { return exp2l(x); }

// The arguments the engine gives exp, tan and the hold ramp's power at every
// integer rate it runs at, formed as the engine forms them.
struct RateArguments {
    std::vector<float> exp, tan, milli;
};

RateArguments rateArguments()
{
    RateArguments a;
    for (int rate = 5000; rate <= 200000; ++rate) {
        const float fs = (float)rate;
        // The order of operations matters here: another grouping can round differently and test a
        // neighbouring float instead of the engine's.
        for (float hz : {30.0f, 4000.0f, 10.0f})
            a.exp.push_back(-kTwoPi * hz / fs);
        for (float threshold : {kDlyx2ThresholdHz, kResumeThresholdHz})
            for (bool doubled : {false, true})
                a.tan.push_back(kPi * BandLimitFilter::cornerFor(doubled, fs, threshold) / fs);
        if (rate == 44100) a.tan.push_back(kPi * 14000.0f / fs); // the corner before the first Dlyx2 value
        // The integer division truncates: rates 44100 to 44119 all give 2205, and so the one
        // argument -1/2205.
        a.milli.push_back(-1.0f / (float)(rate * 50 / 1000));
    }
    // unique drops just adjacent duplicates, so the sort has to come first. milli shrinks from
    // 195001 entries to 9751, one for each divisor from 250 to 10000.
    for (auto* v : {&a.exp, &a.tan, &a.milli}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    return a;
}

} // namespace

std::vector<Domain> engineDomains()
{
    const RateArguments args = rateArguments();
    const float pi = kPi; // the float above pi: the oscillator's phase stays below it
    std::vector<Domain> d;
    d.push_back(
        {"sin", "every float of [-pi, pi] (the oscillator phase)", -pi, pi, {}, oursSin, libSin, refSin, mpSin});
    d.push_back({"pow03",
                 "u^0.3f, every float of [0, 16] (the envelope)",
                 0.0f,
                 16.0f,
                 {},
                 oursPow03,
                 libPow03,
                 refPow03,
                 mpPow03});
    d.push_back({"pow(kHundred)",
                 "100^v, every float of [0, 1] (the rate)",
                 0.0f,
                 1.0f,
                 {},
                 oursHundred,
                 libHundred,
                 refHundred,
                 mpHundred});
    // A domain with a list is swept from the list alone, so its from and to are left at 0.
    d.push_back({"exp", "the three coefficients' arguments at every rate 5000..200000 Hz", 0, 0, args.exp, oursExp,
                 libExp, refExp, mpExp});
    d.push_back({"pow(kMilli)", "0.001^y, the hold ramp's exponent at every rate 5000..200000 Hz", 0, 0, args.milli,
                 oursMilli, libMilli, refMilli, mpMilli});
    d.push_back({"tan", "the band-limit corners' arguments at every rate 5000..200000 Hz", 0, 0, args.tan, oursTan,
                 libTan, refTan, mpTan});
    d.push_back({"tan",
                 "every float of [1/16, 1.5] (beyond the corners' range)",
                 0.0625f,
                 1.5f,
                 {},
                 oursTan,
                 libTan,
                 refTan,
                 mpTan});
    // The most negative coefficient argument is about -5.03, from 4000 Hz at rate 5000, so it lies
    // inside this range. Ending at +0 takes in -0 as well.
    d.push_back({"exp",
                 "every float of [-6, 0] (beyond the coefficients' range)",
                 -6.0f,
                 0.0f,
                 {},
                 oursExp,
                 libExp,
                 refExp,
                 mpExp});
    d.push_back({"exp2", "every float of [-1, 1]", -1.0f, 1.0f, {}, oursExp2, libExp2, refExp2, mpExp2});
    return d;
}

} // namespace tyx::sweep
