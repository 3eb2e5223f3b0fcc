// Keeping recursive filter states off the denormal range: a state is stored
// after adding and subtracting 1e-18 in double precision, with a rounding to
// float in between, which rounds away anything far below 1e-18 while leaving
// audible values untouched.
#pragma once

namespace tyx {

constexpr double kFlushOffset = 1e-18;

// Makes the compiler treat v as an opaque float it has to produce. g++ 12's
// vectoriser was seen to fuse the double -> float -> double round trip of
// two channels' flushes into nothing, which changes the result (flush(0)
// becomes 0 instead of about 4.6e-26).
inline void keepRounded(float& v)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__("" : "+x"(v));
#elif defined(__GNUC__) && defined(__aarch64__)
    __asm__("" : "+w"(v));
#else
    volatile float rounded = v;
    v = rounded;
#endif
}

// Magnitudes from which flush returns its argument unchanged. At |x| >= 2^-34
// the floats on either side of x are at least |x| * 2^-24 away (toward zero
// at a power of two), so half that spacing is at least |x| * 2^-25. The
// double sum x + 1e-18 lies within 1e-18 + |x| * 2^-52 of x (its rounding
// adds at most half a double ulp), which is below |x| * 2^-25 whenever
// |x| > 3.4e-11: the sum rounds back to x in single precision, and so does
// the difference on the way back. NaN fails the test and takes the full path.
constexpr float kFlushIdentity = 0x1p-34f;

inline float flush(float x)
{
    if (x >= kFlushIdentity || x <= -kFlushIdentity) return x;
    float lifted = (float)((double)x + kFlushOffset);
    keepRounded(lifted);
    return (float)((double)lifted - kFlushOffset);
}

} // namespace tyx
