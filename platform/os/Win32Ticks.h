// Milliseconds since Windows started, from GetTickCount. Wraps after about
// 49.7 days; callers compare with unsigned differences.
#pragma once

#include "Platform.h"

namespace tyx::os {

class Win32Ticks : public Ticks {
public:
    uint32_t milliseconds() override;
};

} // namespace tyx::os
