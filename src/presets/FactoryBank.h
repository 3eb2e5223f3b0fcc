// The factory bank: 17 named programs of the 18 sound parameters (0..1),
// written into the program store when the plug-in is created.
#pragma once

#include "ParameterIndex.h"

namespace tyx {

constexpr int kNumPrograms = 17;
constexpr int kProgramNameLength = 24; // characters, without the terminator

struct FactoryProgram {
    const char* name;
    float values[kNumSoundParameters];
};

extern const FactoryProgram kFactoryPrograms[kNumPrograms];

} // namespace tyx
