// Milliseconds of CLOCK_MONOTONIC, which no clock change moves. Wraps after
// about 49.7 days; callers compare with unsigned differences.
#pragma once

#include "Platform.h"

namespace tyx::os {

class SteadyTicks : public Ticks {
public:
    uint32_t milliseconds() override;
};

} // namespace tyx::os
