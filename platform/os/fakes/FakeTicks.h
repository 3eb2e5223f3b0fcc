// A millisecond counter for tests that moves only when told.
#pragma once

#include "Platform.h"

namespace tyx::os {

class FakeTicks : public Ticks {
public:
    uint32_t now = 0;
    void advance(uint32_t ms) { now += ms; } // wraps like the real counter
    uint32_t milliseconds() override { return now; }
};

} // namespace tyx::os
