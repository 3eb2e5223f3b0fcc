// Indices of the 18 sound parameters, in the order of the parameter table
// (ParameterInfo.h), the host's parameter numbers and the program records.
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
