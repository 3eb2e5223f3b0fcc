// Keeping recursive filter states off the denormal range: a state is stored
// after adding and subtracting 1e-18 in double precision, which rounds away
// anything far below 1e-18 while leaving audible values untouched.
#pragma once

namespace tyx {

constexpr double kFlushOffset = 1e-18;

inline float flush(float x)
{
    float lifted = (float)((double)x + kFlushOffset);
    return (float)((double)lifted - kFlushOffset);
}

} // namespace tyx
