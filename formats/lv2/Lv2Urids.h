// The URIs the plug-in and its panel read and write, mapped once at
// instantiation.
#pragma once

#include <lv2/urid/urid.h>

namespace tyx::lv2 {

struct Lv2Urids {
    // Fills every field; false when map is missing.
    bool map(const LV2_URID_Map* map);

    LV2_URID atomBlank = 0, atomObject = 0, atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0;
    LV2_URID atomChunk = 0, atomString = 0, atomSequence = 0, atomEventTransfer = 0, midiEvent = 0;
    LV2_URID timePosition = 0, timeBeatsPerMinute = 0, timeSpeed = 0, timeBeat = 0, timeBar = 0;
    LV2_URID timeBarBeat = 0, timeBeatUnit = 0, timeBeatsPerBar = 0;
    LV2_URID uiScaleFactor = 0; // the panel's option
    // State keys.
    LV2_URID stateVersion = 0, stateBank = 0, stateCurrentProgram = 0, stateMidiBindings = 0;
    LV2_URID statePresetProgram = 0; // a factory preset's program

    // The panel's messages (Lv2Messages.h): their types and keys.
    LV2_URID msgHello = 0, msgSelect = 0, msgRename = 0, msgTempo = 0, msgLoad = 0, msgFetch = 0;
    LV2_URID msgLearn = 0, msgUnlearn = 0, msgStoreMidi = 0;
    LV2_URID msgStatus = 0, msgDisplay = 0, msgLoaded = 0, msgBytes = 0;
    LV2_URID keyIndex = 0, keyName = 0, keyValue = 0, keyKind = 0, keyData = 0, keyRequest = 0, keyError = 0;
    LV2_URID keyValues = 0, keyBindings = 0, keyNames = 0;
};

} // namespace tyx::lv2
