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

inline float flush(float x)
{
    float lifted = (float)((double)x + kFlushOffset);
    keepRounded(lifted);
    return (float)((double)lifted - kFlushOffset);
}

} // namespace tyx
