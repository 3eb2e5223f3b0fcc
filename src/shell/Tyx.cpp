/*
 * Joins the host's interface to the delay engine, the program store and the editor. A parameter
 * change goes to the store, then the engine, then the editor, and sound parameters are read back
 * from the engine rather than the store. For each audio block the host's connections, tempo and
 * position are gathered first and handed to the engine with the buffers. Selecting a program tells
 * the engine before the base class replays the stored values.
 */
#include "Tyx.h"

#include "AEffEditor.h"
#include "Editor.h"
#include "EditorSnapshot.h"
#include "ParameterDisplay.h"
#include "ParameterTable.h"

#include <cmath>

namespace tyx {

namespace {

constexpr const char* kEffectName = "Quellon Tyx70";
constexpr const char* kVendor = "www.tyx-auralworks.net";
// At most 63 characters: the interface's limit is 64 bytes with the terminator.
constexpr const char* kProduct = "Quellon Tyx70 - stereo delay on a clock of its own";

// Waveform is not among them although the table gives it 2 steps: its values between 0 and 1 are
// displayed as blends.
constexpr bool isSwitch(VstInt32 index)
{
    return index == kDlyx2 || index == kDlyInv || index == kHiCut || index == kFbInv || index == kRptInf ||
           index == kPower || index == kDlyClk;
}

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
    setEditor(new Editor(this));
    selectProgram(0);
}

Tyx::~Tyx() = default;

VstIntPtr Tyx::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effVendorSpecific && index == kEditorSnapshotRequest) {
        auto* snapshot = static_cast<EditorSnapshot*>(ptr);
        // The cast gives null when there is no editor or it is of another type, and the request is
        // then answered with 0.
        auto* panel = dynamic_cast<Editor*>(editor);
        return snapshot && panel && panel->drawSnapshot(snapshot->rgba, snapshot->width, snapshot->height) ? 1 : 0;
    }
    return CPresetSystemEffect::dispatcher(opcode, index, value, ptr, opt);
}

void Tyx::suspend()
{
    engine.suspend();
}

void Tyx::resume()
{
    CPresetSystemEffect::resume();
    // The engine is given the rate current at this moment, so the host's rate has to be set
    // before.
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
    if (!inL || !outL)
        return;
    // A missing right input is replaced by the left one, so a mono source feeds both channels.
    const float* inR = facts.rightInputConnected && inputs[1] ? inputs[1] : inL;
    float* outR = facts.rightOutputConnected ? outputs[1] : nullptr;
    // A connected output may still come with a null buffer; the flag is made to agree with the
    // pointer the engine gets.
    facts.rightOutputConnected = outR != nullptr;
    engine.process(inL, inR, outL, outR, sampleFrames, facts);
}

void Tyx::setParameter(VstInt32 index, float value)
{
    if (!std::isfinite(value))
        return; // a broken host value never reaches the store or the engine
    // The store takes the value as given, before the engine has seen it. Values sent while a
    // program is applied are not written back.
    if (!applyingProgram)
        CPresetSystemEffect::setParameter(index, value);
    // For a sound parameter the editor is shown what the engine returns, not the value given.
    float shown = value;
    if (index >= 0 && index < kNumSoundParameters)
        shown = engine.setParameter(index, value);
    if (editor)
        editor->setParameter(index, shown);
}

float Tyx::getParameter(VstInt32 index)
{
    if (index >= 0 && index < kNumSoundParameters)
        return engine.getParameter(index);
    return CPresetSystemEffect::getParameter(index);
}

void Tyx::getParameterLabel(VstInt32 index, char* label)
{
    parameterLabel(index, label);
}

void Tyx::getParameterDisplay(VstInt32 index, char* text)
{
    parameterDisplay(index, engine, text);
}

void Tyx::getParameterName(VstInt32 index, char* text)
{
    parameterName(index, text);
}

bool Tyx::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (index == kDlyTime) {
        p->stepFloat = 1.0f / 6401.0f; // about half a millisecond of the 3200 ms range
        p->flags = kVstParameterUsesFloatStep;
        return true;
    }
    if (isSwitch(index)) {
        // The bits are added to those already in the record, so flags has to arrive as zero for
        // the set to be exact.
        p->flags |= kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        p->minInteger = 0;
        p->maxInteger = 1;
        p->stepInteger = 1;
        p->largeStepInteger = 1;
        return true;
    }
    if (index == kNum || index == kDen) {
        // Answered, but with no flags, so no step or range is declared.
        p->flags = 0;
        return true;
    }
    return false;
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
    // Has to come first, since the base call sends the parameters to the engine one by one.
    engine.beginProgramSelection();
    CPresetSystemEffect::selectProgram(index);
}

} // namespace tyx
