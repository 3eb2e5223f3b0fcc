/*
 * Names the sound parameters through PluginCore; a controller parameter gets "CC# " and the name
 * kNumSoundParameters entries earlier, so the first one borrows entry 0.
 */
#include "ParameterTable.h"

#include "PluginCore.h"

#include <cstdio>

namespace tyx {

void parameterName(int index, char* text)
{
    if (index >= 0 && index < kNumSoundParameters)
        PluginCore::parameterName(index, text);
    else if (index >= kNumSoundParameters && index < kNumParameters)
        std::snprintf(text, kMaxNameLength + 1, "CC# %s", kParameters[index - kNumSoundParameters].name);
}

void parameterLabel(int index, char* text) { PluginCore::parameterLabel(index, text); }

} // namespace tyx
