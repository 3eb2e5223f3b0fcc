// The URIs the plug-in reads and writes, mapped once at instantiation.
#pragma once

#include <lv2/urid/urid.h>

namespace tyx::lv2 {

struct Lv2Urids {
    // Fills every field; false when map is missing.
    bool map(const LV2_URID_Map* map);

    LV2_URID atomBlank = 0, atomObject = 0, atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0;
    LV2_URID atomChunk = 0, midiEvent = 0;
    LV2_URID timePosition = 0, timeBeatsPerMinute = 0, timeSpeed = 0, timeBeat = 0, timeBar = 0;
    LV2_URID timeBarBeat = 0, timeBeatUnit = 0, timeBeatsPerBar = 0;
    // State keys.
    LV2_URID stateVersion = 0, stateBank = 0, stateCurrentProgram = 0, stateMidiBindings = 0;
    LV2_URID statePresetProgram = 0; // a factory preset's program
};

} // namespace tyx::lv2
