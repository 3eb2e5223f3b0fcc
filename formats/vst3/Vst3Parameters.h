// The parameters a VST 3 host sees: the 18 sound parameters (ids 0..17,
// never renumbered), the program selector, and one hidden parameter per MIDI
// controller number, which the MIDI mapping points controllers at so that
// they reach the plug-in as a VST 2.4 control change does. Values are the
// host's normalised ones: a stepped parameter's step number over its step
// count, where the plug-in keeps the centre of the step.
#pragma once

#include "Vst3Abi.h"

namespace tyx::vst3 {

class Vst3Parameters {
public:
    static constexpr int32 kSoundCount = 18;
    static constexpr ParamID kProgramId = 100;
    static constexpr int32 kProgramCount = 17;
    static constexpr ParamID kFirstControllerId = 1000; // + controller number 0..127
    static constexpr int32 kControllerCount = 128;
    static constexpr int32 kCount = kSoundCount + 1 + kControllerCount;
    static constexpr ProgramListID kProgramListId = 1;

    // The id of the parameter at `index`, or kNoParamId.
    static ParamID idAt(int32 index);
    static bool isSound(ParamID id) { return id < (ParamID)kSoundCount; }
    // The controller number of a controller parameter, else -1.
    static int controllerOf(ParamID id);
    static bool known(ParamID id) { return isSound(id) || id == kProgramId || controllerOf(id) >= 0; }
    // The step count (0: continuous).
    static int32 steps(ParamID id);

    // False outside 0..kCount-1.
    static bool info(int32 index, ParameterInfo& info);
    // A sound parameter's host value for the plug-in's value, and back.
    static ParamValue hostValue(ParamID id, float value);
    static float pluginValue(ParamID id, ParamValue normalised);
    // Step numbers for stepped parameters, the value itself otherwise.
    static ParamValue toPlain(ParamID id, ParamValue normalised);
    static ParamValue toNormalised(ParamID id, ParamValue plain);
    // The display text of a sound or controller parameter (the program
    // selector's names are the plug-in's); false for another id or a value
    // that is not finite.
    static bool text(ParamID id, ParamValue normalised, char* text, int size);
    static bool parse(ParamID id, const char* text, ParamValue& normalised);
};

// ASCII into UTF-16 (at most size - 1 units and the terminator), and back
// (other characters become '?').
void toUtf16(const char* text, char16* out, int size);
void fromUtf16(const char16* text, char* out, int size);

} // namespace tyx::vst3
