/*
 * Folds the monotonic clock's seconds and nanoseconds into milliseconds, summed in 64 bits before
 * the cut.
 */
#include "SteadyTicks.h"

#include <ctime>

namespace tyx::os {

uint32_t SteadyTicks::milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms); // modulo 2^32 on purpose
}

} // namespace tyx::os
