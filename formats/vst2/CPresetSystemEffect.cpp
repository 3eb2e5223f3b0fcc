#include "CPresetSystemEffect.h"

#include "AEffEditor.h"
#include "Quantiser.h"

#include <cmath>
#include <cstring>

namespace tyx {

namespace {

constexpr bool isController(int c) { return c >= 0 && c < kNumControllers; }

constexpr bool isBindingParameter(int index) { return index >= kNumSoundParameters && index < kNumParameters; }

} // namespace

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams), core(this)
{
    programsAreChunks(true);
}

// The editor works on this object and the core: it goes first, while both
// are whole.
CPresetSystemEffect::~CPresetSystemEffect()
{
    delete editor;
    editor = nullptr;
}

void CPresetSystemEffect::resume() { wantEvents(1); }

// ---- parameters: 0..17 the sound, 18..35 the controller bound to each ----

void CPresetSystemEffect::setParameter(VstInt32 index, float value)
{
    if (isBindingParameter(index)) {
        if (!std::isfinite(value)) return;
        const int controller = stepIndex(value, kControllerSteps); // 128: not assigned
        core.bindController(index - kNumSoundParameters, controller);
    } else {
        core.setParameter(index, value);
    }
}

float CPresetSystemEffect::getParameter(VstInt32 index)
{
    if (isBindingParameter(index)) {
        const int controller = core.controllerOf(index - kNumSoundParameters);
        return isController(controller) ? stepValue(controller, kControllerSteps) : 1.0f;
    }
    return core.parameter(index);
}

void CPresetSystemEffect::resetMidiSettings()
{
    core.midiMap().reset();
    core.loadMidiSettingsFromSettings();
}

// ---- programs ----------------------------------------------------------

void CPresetSystemEffect::setProgramName(char* name) { core.hostRenamedProgram(name); }

void CPresetSystemEffect::getProgramName(char* name) { core.programName(core.currentProgram(), name); }

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
{
    (void)category;
    if (!core.program(index)) return false;
    core.programName(index, text);
    return true;
}

VstInt32 CPresetSystemEffect::getChunk(void** data, bool isPreset)
{
    (void)isPreset;
    chunk = core.saveState();
    *data = chunk.data();
    return (VstInt32)chunk.size();
}

VstInt32 CPresetSystemEffect::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    (void)isPreset;
    if (byteSize < 0) return 0;
    return core.restoreState(static_cast<const uint8_t*>(data), (size_t)byteSize) ? 0 : 1;
}

// ---- MIDI input --------------------------------------------------------

VstInt32 CPresetSystemEffect::processEvents(VstEvents* events)
{
    if (!events) return 1;
    // The host's list is longer than the two entries its type declares.
    VstEvent* const* entries = events->events;
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = entries[i];
        if (!event || event->type != kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        const unsigned status = (unsigned char)midi->midiData[0];
        const unsigned controller = (unsigned char)midi->midiData[1];
        if ((status & 0xF0) != 0xB0 || controller >= (unsigned)kNumControllers)
            continue; // control changes only, on any channel
        const int value = (signed char)midi->midiData[2];
        core.controlChange((int)controller, value < 0 ? 0 : value);
    }
    return 1;
}

// MIDI input is declared whatever the host says of itself: scanners ask
// before they are asked, and a host that sends no MIDI simply sends none.
VstInt32 CPresetSystemEffect::canDo(char* text)
{
    if (text && (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)) return 1;
    return 0;
}

// ---- the core's notifications --------------------------------------------

void CPresetSystemEffect::beginEdit(int index) { AudioEffectX::beginEdit(index); }

void CPresetSystemEffect::performEdit(int index, float value)
{
    callMaster(audioMasterAutomate, index, 0, nullptr, value);
}

void CPresetSystemEffect::endEdit(int index) { AudioEffectX::endEdit(index); }

void CPresetSystemEffect::displayChanged() { updateDisplay(); }

void CPresetSystemEffect::sizeChanged(int width, int height)
{
    callMaster(audioMasterSizeWindow, width, height, nullptr, 0.0f);
}

} // namespace tyx
