/*
 * Turns the URIs that the plug-in and its panel exchange into the host's integers, so that later
 * code compares numbers instead of strings. One pass through map() makes one host call per field.
 * Until it has returned true the fields are 0, which LV2 reserves as no valid URID, so it must run
 * before any of them is used.
 */
#include "Lv2Urids.h"

#include "Lv2PortMap.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>

namespace tyx::lv2 {

bool Lv2Urids::map(const LV2_URID_Map* m)
{
    // Both the feature and its function pointer are checked before the first call; on false no
    // field has been touched.
    if (!m || !m->map) return false;
    auto id = [m](const char* uri) { return m->map(m->handle, uri); };
    atomBlank = id(LV2_ATOM__Blank);
    atomObject = id(LV2_ATOM__Object);
    atomFloat = id(LV2_ATOM__Float);
    atomDouble = id(LV2_ATOM__Double);
    atomInt = id(LV2_ATOM__Int);
    atomLong = id(LV2_ATOM__Long);
    atomChunk = id(LV2_ATOM__Chunk);
    atomString = id(LV2_ATOM__String);
    atomSequence = id(LV2_ATOM__Sequence);
    atomEventTransfer = id(LV2_ATOM__eventTransfer);
    midiEvent = id(LV2_MIDI__MidiEvent);
    timePosition = id(LV2_TIME__Position);
    timeBeatsPerMinute = id(LV2_TIME__beatsPerMinute);
    timeSpeed = id(LV2_TIME__speed);
    timeBeat = id(LV2_TIME__beat);
    timeBar = id(LV2_TIME__bar);
    timeBarBeat = id(LV2_TIME__barBeat);
    timeBeatUnit = id(LV2_TIME__beatUnit);
    timeBeatsPerBar = id(LV2_TIME__beatsPerBar);
    uiScaleFactor = id(LV2_UI__scaleFactor);
    // The host's integers hold only for its running session, so what lasts in a saved state is the
    // URI. Changing one of these strings would leave states saved under the old key unread.
    stateVersion = id(TYX_LV2_URI "#stateVersion");
    stateBank = id(TYX_LV2_URI "#bank");
    stateCurrentProgram = id(TYX_LV2_URI "#currentProgram");
    stateMidiBindings = id(TYX_LV2_URI "#midiBindings");
    // TurtleWriter::presets writes this key as kStatePrefix followed by "program"; both spellings
    // must give the same URI, or a preset no longer selects its program.
    statePresetProgram = id(TYX_LV2_URI "#program");
    msgHello = id(TYX_LV2_URI "#Hello");
    msgSelect = id(TYX_LV2_URI "#Select");
    msgRename = id(TYX_LV2_URI "#Rename");
    msgTempo = id(TYX_LV2_URI "#Tempo");
    msgLoad = id(TYX_LV2_URI "#Load");
    msgFetch = id(TYX_LV2_URI "#Fetch");
    msgLearn = id(TYX_LV2_URI "#Learn");
    msgUnlearn = id(TYX_LV2_URI "#Unlearn");
    msgStoreMidi = id(TYX_LV2_URI "#StoreMidi");
    msgStatus = id(TYX_LV2_URI "#Status");
    msgDisplay = id(TYX_LV2_URI "#Display");
    msgLoaded = id(TYX_LV2_URI "#Loaded");
    msgBytes = id(TYX_LV2_URI "#Bytes");
    keyIndex = id(TYX_LV2_URI "#index");
    keyName = id(TYX_LV2_URI "#name");
    keyValue = id(TYX_LV2_URI "#value");
    keyKind = id(TYX_LV2_URI "#kind");
    keyData = id(TYX_LV2_URI "#data");
    keyRequest = id(TYX_LV2_URI "#request");
    keyError = id(TYX_LV2_URI "#error");
    keyValues = id(TYX_LV2_URI "#values");
    keyBindings = id(TYX_LV2_URI "#bindings");
    keyNames = id(TYX_LV2_URI "#names");
    return true;
}

} // namespace tyx::lv2
