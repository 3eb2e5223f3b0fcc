#include "ParameterTable.h"

#include "AudioEffect.h"

#include <cstdio>

namespace tyx {

void parameterName(int index, char* text)
{
    if (index >= 0 && index < kNumSoundParameters)
        vstStrncpy(text, kParameters[index].name, kMaxNameLength);
    else if (index >= kNumSoundParameters && index < kNumParameters)
        std::snprintf(text, kMaxNameLength + 1, "CC# %s", kParameters[index - kNumSoundParameters].name);
}

void parameterLabel(int index, char* text)
{
    if (index >= 0 && index < kNumSoundParameters)
        vstStrncpy(text, kParameters[index].label, kMaxLabelLength);
    else
        vstStrncpy(text, " ", kMaxLabelLength);
}

} // namespace tyx
