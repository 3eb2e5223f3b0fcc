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
    if (fs > thresholdHz)
        return doubled ? 6000.0f : 14000.0f;
    return doubled ? fs * 6.0f / 44.1f : fs * 14.0f / 44.1f;
}

void BandLimitFilter::setCorner(float cornerHz, float fs)
{
    Coefficients k = Coefficients::forCorner(cornerHz, fs);
    unsigned g = generation_.load(std::memory_order_relaxed);
    generation_.store(g + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    a0_.store(k.a0, std::memory_order_relaxed);
    a1_.store(k.a1, std::memory_order_relaxed);
    a2_.store(k.a2, std::memory_order_relaxed);
    b1_.store(k.b1, std::memory_order_relaxed);
    b2_.store(k.b2, std::memory_order_relaxed);
    corner_.store(cornerHz, std::memory_order_relaxed);
    generation_.store(g + 2, std::memory_order_release);
}

bool BandLimitFilter::adopt(Coefficients& into, unsigned& seenGeneration) const
{
    unsigned before = generation_.load(std::memory_order_acquire);
    if (before == seenGeneration || (before & 1u) != 0)
        return false;
    Coefficients k;
    k.a0 = a0_.load(std::memory_order_relaxed);
    k.a1 = a1_.load(std::memory_order_relaxed);
    k.a2 = a2_.load(std::memory_order_relaxed);
    k.b1 = b1_.load(std::memory_order_relaxed);
    k.b2 = b2_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (generation_.load(std::memory_order_relaxed) != before)
        return false; // rewritten while reading: try again next block
    into = k;
    seenGeneration = before;
    return true;
}

} // namespace tyx
