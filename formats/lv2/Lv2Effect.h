// Tyx as the LV2 glue drives it: the VST effect object itself (engine,
// program store, MIDI map and learn, editor), reached through its VST-facing
// operations, plus the two store operations that LV2 state needs and the VST
// interface has no call for. This is the one file that knows the program
// store's inside; a change there touches only this pair.
#pragma once

#include "PresetFiles.h"
#include "Tyx.h"

namespace tyx::lv2 {

class Lv2Effect : public Tyx {
public:
    using Tyx::Tyx;

    // The 17 programs, the current program's index and the 18 bindings.
    void saveStore(BankRecords& bank, int& current, MidiRecords& midi);
    // Puts them in place, all or (without a store) nothing, and selects the
    // current program: the effect then holds its values, and the host's
    // ports, restored with them, change only what differs.
    bool restoreStore(const BankRecords& bank, int current, const MidiRecords& midi);
};

} // namespace tyx::lv2
