#include "Tyx.h"

#include "AEffEditor.h"
#include "EditorFactory.h"
#include "EditorSnapshot.h"
#include "ParameterDisplay.h"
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

} // namespace

Tyx::Tyx(audioMasterCallback audioMaster) : CPresetSystemEffect(audioMaster, 1, kNumParameters)
{
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(vstFourCC('T', 'x', '7', '0'));
    canProcessReplacing(true);
    // The engine member already holds its initial 44100 Hz state, buffers
    // allocated and cleared. The editor comes next: it loads the default
    // bank, so program 0 is applied from that bank when one is recorded.
    setEditor(EditorFactory::create(this));
    selectProgram(0);
}

Tyx::~Tyx() = default;

VstIntPtr Tyx::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effVendorSpecific && index == kEditorSnapshotRequest) {
        auto* snapshot = static_cast<EditorSnapshot*>(ptr);
        return snapshot && EditorFactory::drawSnapshot(editor, *snapshot) ? 1 : 0;
    }
    return CPresetSystemEffect::dispatcher(opcode, index, value, ptr, opt);
}

void Tyx::suspend() { engine.suspend(); }

void Tyx::resume()
{
    CPresetSystemEffect::resume();
    engine.resume(getSampleRate());
}

BlockFacts Tyx::gatherBlockFacts()
{
    BlockFacts facts;
    facts.rightInputConnected = isInputConnected(1);
    facts.rightOutputConnected = isOutputConnected(1);
    // A host's time record is taken as valid for the field asked for; a
    // non-finite value counts as no answer.
    if (const VstTimeInfo* time = getTimeInfo(kVstTempoValid); time && std::isfinite(time->tempo)) {
        facts.hasTempo = true;
        facts.tempo = time->tempo;
    }
    if (const VstTimeInfo* time = getTimeInfo(kVstPpqPosValid); time && std::isfinite(time->ppqPos)) {
        facts.hasSongPosition = true;
        facts.songPosition = time->ppqPos;
    }
    return facts;
}

void Tyx::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    BlockFacts facts = gatherBlockFacts();
    const float* inL = inputs[0];
    float* outL = outputs[0];
    if (!inL || !outL) return;
    const float* inR = facts.rightInputConnected && inputs[1] ? inputs[1] : inL;
    float* outR = facts.rightOutputConnected ? outputs[1] : nullptr;
    facts.rightOutputConnected = outR != nullptr;
    engine.process(inL, inR, outL, outR, sampleFrames, facts);
    // The host's tempo moved the clock's delay: at most one message a block.
    if (engine.blockMovedDelayTime())
        callMaster(audioMasterAutomate, kDlyTime, 0, nullptr, engine.getParameter(kDlyTime));
}

void Tyx::setParameter(VstInt32 index, float value)
{
    if (!std::isfinite(value)) return; // a broken host value never reaches the store or the engine
    CPresetSystemEffect::setParameter(index, value);
    applyParameter(index, value, false);
}

void Tyx::setParameterAutomated(VstInt32 index, float value)
{
    if (!std::isfinite(value)) return;
    CPresetSystemEffect::setParameter(index, value);
    applyParameter(index, value, true);
    callMaster(audioMasterAutomate, index, 0, nullptr, hostValue(index, value));
}

void Tyx::applyParameter(int index, float value, bool gesture)
{
    const float delayBefore = index == kDlyTime ? hostValue(index, value) : engine.getParameter(kDlyTime);
    float shown = value;
    if (index >= 0 && index < kNumSoundParameters) shown = engine.setParameter(index, value);
    if (editor) editor->setParameter(index, shown);
    if (reportDelayTime(delayBefore, gesture) && !gesture && editor && index != kDlyTime)
        editor->setParameter(kDlyTime, engine.getParameter(kDlyTime)); // the editor did not cause it either
}

bool Tyx::reportDelayTime(float before, bool gesture)
{
    const float now = engine.getParameter(kDlyTime);
    if (now == before) return false;
    if (gesture) beginEdit(kDlyTime);
    callMaster(audioMasterAutomate, kDlyTime, 0, nullptr, now);
    if (gesture) endEdit(kDlyTime);
    return true;
}

void Tyx::setTempo(float x)
{
    const float before = engine.getParameter(kDlyTime);
    engine.setTempo(x);
    reportDelayTime(before, true); // the editor's tempo control
}

// The switches show the host the values their properties declare: 0 (off)
// and 1 (on). Whatever value the host sends is read by the quantiser, and
// the program store keeps the value as it was given, so files keep their
// bytes.
float Tyx::getParameter(VstInt32 index)
{
    if (index >= 0 && index < kNumSoundParameters) return hostValue(index, engine.getParameter(index));
    return CPresetSystemEffect::getParameter(index);
}

float Tyx::hostValue(int index, float value)
{
    if (isSwitchParameter(index)) return isSwitchOn(value) ? 1.0f : 0.0f;
    return CPresetSystemEffect::hostValue(index, value);
}

void Tyx::getParameterLabel(VstInt32 index, char* label) { parameterLabel(index, label); }

void Tyx::getParameterDisplay(VstInt32 index, char* text) { parameterDisplay(index, engine, text); }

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

void Tyx::selectProgram(int index)
{
    engine.beginProgramSelection();
    CPresetSystemEffect::selectProgram(index);
}

} // namespace tyx
