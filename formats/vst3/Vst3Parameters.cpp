/*
 * Translates between a parameter's index, its id, the host's 0..1 value, its step number, the
 * plug-in's own value and text. It keeps no state: the id alone decides which of the three groups
 * (sound, program, controller) a value belongs to. Text and parsing go through the same value
 * conversions as playing does, so a typed step lands on the value the host would send for it.
 */
#include "Vst3Parameters.h"

#include "FactoryBank.h"
#include "NoteValues.h"
#include "ParameterInfo.h"
#include "ParameterText.h"
#include "Quantiser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tyx::vst3 {

namespace {

// The plug-in's step count of a sound parameter (0: continuous).
int pluginSteps(ParamID id)
{
    // The id indexes the table unchecked, so callers test isSound first.
    const DisplayKind kind = tyx::kParameters[id].display;
    if (kind == DisplayKind::Numerator) return kNumNumerators;
    if (kind == DisplayKind::Denominator) return kNumDenominators;
    return isSwitchParameter((int)id) ? kSwitchSteps : 0;
}

// NaN and both infinities become 0, so positive infinity does not end up at 1.
ParamValue limited(ParamValue v) { return std::isfinite(v) ? (v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)) : 0.0; }

} // namespace

// Indexes are dense while ids have gaps: 17 gives id 17, 18 gives 100, 19 gives 1000 and 146 gives
// 1127.
ParamID Vst3Parameters::idAt(int32 index)
{
    if (index < 0 || index >= kCount) return kNoParamId;
    if (index < kSoundCount) return (ParamID)index;
    if (index == kSoundCount) return kProgramId;
    return kFirstControllerId + (ParamID)(index - kSoundCount - 1);
}

int Vst3Parameters::controllerOf(ParamID id)
{
    return id >= kFirstControllerId && id < kFirstControllerId + (ParamID)kControllerCount
               ? (int)(id - kFirstControllerId)
               : -1;
}

// A step count is one less than the number of values: 17 programs give 16, 128 controller values
// give 127.
int32 Vst3Parameters::steps(ParamID id)
{
    if (isSound(id)) {
        const int n = pluginSteps(id);
        return n > 0 ? n - 1 : 0;
    }
    if (id == kProgramId) return kProgramCount - 1;
    return controllerOf(id) >= 0 ? 127 : 0;
}

bool Vst3Parameters::info(int32 index, ParameterInfo& info)
{
    const ParamID id = idAt(index);
    if (id == kNoParamId) return false;
    // Fields not set below stay zero, among them the default value of the program selector and the
    // controllers.
    std::memset(&info, 0, sizeof info);
    info.id = id;
    info.stepCount = steps(id);
    info.unitId = kRootUnitId;
    char title[64];
    if (isSound(id)) {
        toUtf16(tyx::kParameters[id].name, info.title, 128);
        toUtf16(tyx::kParameters[id].name, info.shortTitle, 128);
        const char* label = tyx::kParameters[id].label;
        // A label of one space stands for no unit and is shown as an empty one.
        toUtf16(std::strcmp(label, " ") ? label : "", info.units, 128);
        info.defaultNormalizedValue = hostValue(id, kFactoryPrograms[0].values[id]);
        // A parameter with just two values has a step count of 1 and is not flagged as a list.
        info.flags = kCanAutomate | (info.stepCount > 1 ? kIsList : 0);
        return true;
    }
    if (id == kProgramId) {
        toUtf16("Program", info.title, 128);
        toUtf16("Program", info.shortTitle, 128);
        info.flags = kCanAutomate | kIsList | kIsProgramChange;
        return true;
    }
    // Hidden from the host's lists: only the MIDI mapping moves them. Named
    // as hosts know MIDI proxy parameters ("MIDI CC channel|controller"):
    // Ardour leaves those out of what it saves and restores, which would
    // otherwise come back as a control change of every controller.
    std::snprintf(title, sizeof title, "MIDI CC 0|%d", controllerOf(id));
    toUtf16(title, info.title, 128);
    toUtf16(title, info.shortTitle, 128);
    info.flags = kCanAutomate | kIsHidden;
    return true;
}

ParamValue Vst3Parameters::hostValue(ParamID id, float value)
{
    if (!isSound(id)) return 0.0;
    const int n = pluginSteps(id);
    // With 5 steps, step 2 becomes 2 / 4 = 0.5, and the last step reaches exactly 1.
    if (n > 0) return (ParamValue)stepIndex(value, n) / (ParamValue)(n - 1);
    return limited(value);
}

float Vst3Parameters::pluginValue(ParamID id, ParamValue normalised)
{
    if (!isSound(id)) return 0.0f;
    const ParamValue v = limited(normalised);
    const int n = pluginSteps(id);
    // A switch gets exactly 0 or 1 and not the centre of a step.
    if (n == kSwitchSteps) return v >= 0.5 ? 1.0f : 0.0f;
    // Rounds to the nearest step: with 5 steps, 0.3 gives floor(0.3 * 4 + 0.5) = 1.
    if (n > 0) return stepValue((int)std::floor(v * (n - 1) + 0.5), n);
    return (float)v;
}

ParamValue Vst3Parameters::toPlain(ParamID id, ParamValue normalised)
{
    const int32 n = steps(id);
    // For a controller, 0.5 gives floor(0.5 * 127 + 0.5) = 64. A continuous value passes through
    // unlimited.
    return n > 0 ? std::floor(limited(normalised) * n + 0.5) : normalised;
}

ParamValue Vst3Parameters::toNormalised(ParamID id, ParamValue plain)
{
    const int32 n = steps(id);
    return n > 0 ? limited(plain / n) : plain;
}

bool Vst3Parameters::text(ParamID id, ParamValue normalised, char* text, int size)
{
    if (size <= 0 || !std::isfinite(normalised)) return false; // no number, no text
    if (isSound(id)) {
        parameterText((int)id, pluginValue(id, normalised), text, (size_t)size);
        return true;
    }
    if (controllerOf(id) < 0) return false;
    std::snprintf(text, (size_t)size, "%d", (int)toPlain(id, normalised));
    return true;
}

bool Vst3Parameters::parse(ParamID id, const char* text, ParamValue& normalised)
{
    if (!text) return false;
    if (isSound(id)) {
        float v = 0.0f;
        if (!parameterFromText((int)id, text, v)) return false;
        // Going through the plug-in's value puts a stepped parameter exactly on one of its steps.
        normalised = hostValue(id, v);
        return true;
    }
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be a number from 0 to 127: empty text, "64x" and "128" are refused, and
    // so is the program selector's id. "64" becomes 64 / 127, which toPlain turns back into 64.
    if (controllerOf(id) < 0 || end == text || *end || n < 0 || n > 127) return false;
    normalised = n / 127.0;
    return true;
}

void toUtf16(const char* text, char16* out, int size)
{
    int i = 0;
    // The cast through unsigned char keeps a byte above 127 from being sign-extended into a unit
    // such as 0xFFE9. Null text gives an empty string.
    for (; text && text[i] && i < size - 1; ++i)
        out[i] = (char16)(unsigned char)text[i];
    if (size > 0) out[i] = 0;
}

void fromUtf16(const char16* text, char* out, int size)
{
    int i = 0;
    // Works unit by unit, so a character stored as a surrogate pair becomes two question marks.
    for (; text && text[i] && i < size - 1; ++i)
        out[i] = text[i] < 0x80 ? (char)text[i] : '?';
    if (size > 0) out[i] = 0;
}

} // namespace tyx::vst3
