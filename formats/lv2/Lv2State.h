// Tyx70's LV2 state: what a VST host loses and a session should keep.
//
//   #stateVersion     atom:Int    1
//   #bank             atom:Chunk  the 17 programs as a bank file (.tyb, 1637 bytes)
//   #currentProgram   atom:Int    0..16
//   #midiBindings     atom:Chunk  the 18 bindings as a MIDI-settings file (.tym, 77 bytes)
//
// A factory preset holds only #program (atom:Int 0..16): restoring it
// selects that program of the bank, whose values the preset's ports then
// confirm (or, in a bank that was changed, give again).
//
// The chunks are the product's own file formats, so their decoders' checks
// (size, header, non-finite values) hold here too. A later version adds keys
// or a new version number and keeps reading version 1. Restoring checks
// every key before it changes anything: a damaged state (a key missing, of
// the wrong type, too short, holding a NaN, a version from the future) is
// refused whole. A state with none of the keys (port values only)
// restores nothing and succeeds. A whole state selects its current program
// again, so the core holds the program's values before the host's ports
// are compared with them.
#pragma once

#include "Lv2Urids.h"

#include <lv2/state/state.h>

namespace tyx {
class PluginCore;
}

namespace tyx::lv2 {

class Lv2State {
public:
    static constexpr int32_t kVersion = 1;

    static LV2_State_Status save(PluginCore& core, const Lv2Urids& urids, LV2_State_Store_Function store,
                                 LV2_State_Handle handle);
    static LV2_State_Status restore(PluginCore& core, const Lv2Urids& urids, LV2_State_Retrieve_Function retrieve,
                                    LV2_State_Handle handle);
};

} // namespace tyx::lv2
