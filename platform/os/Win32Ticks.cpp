/*
 * Passes on GetTickCount's 32-bit count unchanged, wrap to zero included.
 */
#include "Win32Ticks.h"

#include "Win32Api.h"

namespace tyx::os {

uint32_t Win32Ticks::milliseconds() { return uint32_t(GetTickCount()); }

} // namespace tyx::os
