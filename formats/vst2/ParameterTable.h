// The host's names and labels of the 36 parameters, written from the
// parameter table (ParameterInfo.h).
#pragma once

#include "ParameterInfo.h"

namespace tyx {

// Writes the name of parameter 0..35 (nothing for other indices).
void parameterName(int index, char* text);
// Writes the label; " " for every index without a label of its own.
void parameterLabel(int index, char* text);

} // namespace tyx
