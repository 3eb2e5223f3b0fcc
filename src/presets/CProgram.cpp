/*
 * Holds a program's name and values: construction fills both with defaults, and later writes go
 * through setters that bound the name and clamp the values.
 */
#include "CProgram.h"

#include "ParameterInfo.h"

#include <cstring>

namespace tyx {

CProgram::CProgram()
{
    setName("init");
    for (int i = 0; i < kNumSoundParameters; ++i)
        values[i].store(kParameters[i].initValue, std::memory_order_relaxed);
}

void CProgram::setName(const char* newName)
{
    std::memset(name, 0, sizeof name);
    if (newName) std::strncpy(name, newName, kProgramNameLength);
}

void CProgram::getName(char* out) const
{
    if (out) std::memcpy(out, name, kNameSize);
}

void CProgram::setValue(int index, float value)
{
    // The self-comparison catches NaN, which would fail both range tests below and be stored as it
    // is.
    if (index < 0 || index >= kNumSoundParameters || value != value) return;
    if (value < 0.0f)
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    values[index].store(value, std::memory_order_relaxed);
}

float CProgram::getValue(int index) const
{
    if (index < 0 || index >= kNumSoundParameters) return -1.0f;
    return values[index].load(std::memory_order_relaxed);
}

} // namespace tyx
