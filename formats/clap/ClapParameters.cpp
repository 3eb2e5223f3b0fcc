/*
 * Converts between the core's normalised floats and the doubles a CLAP host sees. The step count
 * decides the rule: 0 means continuous, otherwise the host's value is a step number from 0 to
 * count - 1. Texts pass through the same two conversions.
 */
#include "ClapParameters.h"

#include "FactoryBank.h"
#include "NoteValues.h"
#include "ParameterInfo.h"
#include "ParameterMapping.h"
#include "ParameterText.h"
#include "Quantiser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tyx::clap {

// Reads the table unchecked: callers test valid(id) first.
int ClapParameters::steps(clap_id id)
{
    const DisplayKind kind = kParameters[id].display;
    if (kind == DisplayKind::Numerator) return kNumNumerators;
    if (kind == DisplayKind::Denominator) return kNumDenominators;
    return isSwitchParameter((int)id) ? kSwitchSteps : 0;
}

bool ClapParameters::info(uint32_t index, clap_param_info_t& info)
{
    if (!valid(index)) return false;
    std::memset(&info, 0, sizeof info);
    info.id = index;
    info.flags = CLAP_PARAM_IS_AUTOMATABLE;
    const int n = steps(index);
    if (n > 0) info.flags |= CLAP_PARAM_IS_STEPPED;
    // Only Num and Den get here; a switch is stepped but no enum.
    if (n > kSwitchSteps) info.flags |= CLAP_PARAM_IS_ENUM;
    std::snprintf(info.name, sizeof info.name, "%s", kParameters[index].name);
    info.min_value = 0.0;
    info.max_value = n > 0 ? n - 1 : 1.0;
    info.default_value = hostValue(index, kFactoryPrograms[0].values[index]);
    return true;
}

double ClapParameters::hostValue(clap_id id, float v)
{
    if (!valid(id)) return 0.0;
    const int n = steps(id);
    if (n > 0) return stepIndex(v, n);
    return v < 0.0f ? 0.0 : (v > 1.0f ? 1.0 : (double)v);
}

// A value that is not finite gives 0. Switches turn on at 0.5; other stepped values round to the
// nearest step, so for Num 2.5 becomes step 3 and 9 is held at 4.
float ClapParameters::normalised(clap_id id, double value)
{
    if (!valid(id) || !std::isfinite(value)) return 0.0f;
    const int n = steps(id);
    if (n == kSwitchSteps) return value >= 0.5 ? 1.0f : 0.0f;
    if (n > 0) {
        const double k = value < 0.0 ? 0.0 : (value > n - 1 ? n - 1 : std::floor(value + 0.5));
        return stepValue((int)k, n);
    }
    return value < 0.0 ? 0.0f : (value > 1.0 ? 1.0f : (float)value);
}

bool ClapParameters::text(clap_id id, double value, char* text, size_t size)
{
    if (!valid(id) || !text || size == 0 || !std::isfinite(value)) return false; // no number, no text
    char buffer[64];
    parameterText((int)id, normalised(id, value), buffer, sizeof buffer);
    // The closing zero needs room too: a text of 8 characters wants a size of 9. Nothing is cut
    // short.
    if (std::strlen(buffer) >= size) return false;
    std::memcpy(text, buffer, std::strlen(buffer) + 1);
    return true;
}

bool ClapParameters::parse(clap_id id, const char* text, double& value)
{
    float v = 0.0f;
    if (!valid(id) || !parameterFromText((int)id, text, v)) return false;
    value = hostValue(id, v);
    return true;
}

} // namespace tyx::clap
