#include "Tyx.h"

#include "AEffEditor.h"
#include "EditorFactory.h"
#include "EditorSnapshot.h"
#include "ParameterTable.h"
#include "Quantiser.h"

#include <cmath>
#include <cstring>

namespace tyx {

namespace {

constexpr const char* kEffectName = "Quellon Tyx70";
constexpr const char* kVendor = "www.tyx-auralworks.net";
// At most 63 characters: the interface's limit is 64 bytes with the terminator.
constexpr const char* kProduct = "Quellon Tyx70 - stereo delay on a clock of its own";

// REAPER's scale message: effVendorSpecific with index 'PreS', value 'AeCs'
// and the scale factor in opt. Answered 1 when the panel takes the factor
// (it then draws at that scale and REAPER does not stretch it).
constexpr VstInt32 kHostScaleIndex = vstFourCC('P', 'r', 'e', 'S');
constexpr VstIntPtr kHostScaleValue = vstFourCC('A', 'e', 'C', 's');

} // namespace

Tyx::Tyx(audioMasterCallback audioMaster) : CPresetSystemEffect(audioMaster, 1, kNumParameters)
{
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(vstFourCC('T', 'x', '7', '0'));
    canProcessReplacing(true);
    // The engine already holds its initial 44100 Hz state, buffers allocated
    // and cleared. The editor comes next; where there is one, the default
    // bank is loaded, so program 0 is applied from that bank when one is
    // recorded.
    setEditor(EditorFactory::create(this, this));
    if (editor) core.loadDefaultBank();
    selectProgram(0);
}

Tyx::~Tyx() = default;

VstIntPtr Tyx::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effVendorSpecific && index == kEditorSnapshotRequest) {
        auto* snapshot = static_cast<EditorSnapshot*>(ptr);
        return snapshot && EditorFactory::drawSnapshot(editor, *snapshot) ? 1 : 0;
    }
    if (opcode == effVendorSpecific && index == kEditorScaleRequest)
        return value >= 0 && value <= 200 && EditorFactory::setFixedScale(editor, static_cast<int>(value)) ? 1 : 0;
    if (opcode == effVendorSpecific && index == kHostScaleIndex && value == kHostScaleValue)
        return EditorFactory::setHostScale(editor, opt) ? 1 : 0;
    return CPresetSystemEffect::dispatcher(opcode, index, value, ptr, opt);
}

void Tyx::suspend() { core.deactivate(); }

void Tyx::resume()
{
    CPresetSystemEffect::resume();
    core.activate(getSampleRate());
}

// A host's time record is taken as valid for the field asked for.
void Tyx::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    AudioBlock block;
    block.inLeft = inputs[0];
    block.outLeft = outputs[0];
    block.inRight = isInputConnected(1) ? inputs[1] : nullptr;
    block.outRight = isOutputConnected(1) ? outputs[1] : nullptr;
    block.frames = sampleFrames;
    Transport transport;
    if (const VstTimeInfo* time = getTimeInfo(kVstTempoValid)) {
        transport.hasTempo = true;
        transport.tempo = time->tempo;
    }
    if (const VstTimeInfo* time = getTimeInfo(kVstPpqPosValid)) {
        transport.hasPosition = true;
        transport.position = time->ppqPos;
        transport.playing = (time->flags & kVstTransportPlaying) != 0;
    }
    core.process(block, nullptr, 0, transport);
}

// The editor's edits: 0..17 only (the controller parameters are the host's).
void Tyx::setParameterAutomated(VstInt32 index, float value)
{
    if (index >= 0 && index < kNumSoundParameters)
        core.editParameter(index, value);
    else if (std::isfinite(value)) {
        setParameter(index, value);
        callMaster(audioMasterAutomate, index, 0, nullptr, value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
    }
}

void Tyx::getParameterLabel(VstInt32 index, char* label) { parameterLabel(index, label); }

void Tyx::getParameterDisplay(VstInt32 index, char* text) { core.parameterDisplay(index, text); }

void Tyx::getParameterName(VstInt32 index, char* text) { parameterName(index, text); }

// A record that is answered is cleared first: hosts pass uncleared ones,
// and every field but those set here means nothing (no label, category or
// display index). Unanswered indices leave it untouched.
bool Tyx::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    const bool answered = index == kDlyTime || isSwitchParameter(index) || index == kNum || index == kDen;
    if (!answered) return false;
    std::memset(p, 0, sizeof *p);
    if (index == kDlyTime) {
        // The float-step flag declares all three steps: about half a
        // millisecond of the 3200 ms range, the large one about 5 ms.
        p->stepFloat = 1.0f / 6401.0f;
        p->smallStepFloat = 1.0f / 6401.0f;
        p->largeStepFloat = 10.0f / 6401.0f;
        p->flags = kVstParameterUsesFloatStep;
    } else if (isSwitchParameter(index)) {
        p->flags = kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        p->minInteger = 0;
        p->maxInteger = 1;
        p->stepInteger = 1;
        p->largeStepInteger = 1;
    }
    return true; // Num and Den: nothing for the host to use (flags 0)
}

bool Tyx::getEffectName(char* name)
{
    vstStrncpy(name, kEffectName, kVstMaxEffectNameLen - 1);
    return true;
}

bool Tyx::getVendorString(char* text)
{
    vstStrncpy(text, kVendor, kVstMaxVendorStrLen - 1);
    return true;
}

bool Tyx::getProductString(char* text)
{
    vstStrncpy(text, kProduct, kVstMaxProductStrLen - 1);
    return true;
}

} // namespace tyx
