/*
 * Defines the process-wide knob mode, constant-initialised before any dynamic initialiser runs.
 */
#include "KnobMode.h"

std::atomic<int32_t> tyx::gui::KnobMode::mode{kCircularMode};
