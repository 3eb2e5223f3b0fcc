// Indices of the 18 sound parameters, shared by the engine, the shell's
// parameter table, the program store and the editor.
#pragma once

namespace tyx {

enum ParameterIndex : int {
    kInput = 0,
    kOutput,
    kMix,
    kDlyTime,
    kDlyx2,
    kDlyInv,
    kFbck,
    kHiCut,
    kFbInv,
    kManVCO,
    kDepth,
    kWaveform,
    kRate,
    kRptInf,
    kPower,
    kDlyClk,
    kNum,
    kDen,
    kNumSoundParameters
};

static_assert(kNumSoundParameters == 18, "eighteen sound parameters");

} // namespace tyx
