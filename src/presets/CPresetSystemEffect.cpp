/*
 * Holds the stored programs and passes changes between them, the effect and the host. A changed
 * sound parameter is stored through currentRecord and getProgramRecord, which give null for a
 * missing bank or a bad index, so callers test the pointer. Selecting a program replays its values
 * through the virtual setParameterAndNotify, so each one reaches the derived effect first and the
 * host after it.
 */
#include "CPresetSystemEffect.h"

#include <cstring>
#include <new>

namespace tyx {

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams),
      programs(new (std::nothrow) CProgram[kNumPrograms])
{
    // The virtual call runs this class's version, since a derived override is not in place during
    // construction.
    loadFactoryPrograms();
}

CPresetSystemEffect::~CPresetSystemEffect() = default;

CProgram* CPresetSystemEffect::getProgramRecord(int index)
{
    if (!programs || index < 0 || index >= kNumPrograms)
        return nullptr;
    return &programs[index];
}

CProgram* CPresetSystemEffect::currentRecord()
{
    return getProgramRecord(currentProgram);
}

void CPresetSystemEffect::loadFactoryPrograms()
{
    if (!programs)
        return;
    for (int i = 0; i < kNumPrograms; ++i) {
        programs[i].setName(kFactoryPrograms[i].name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            programs[i].setValue(j, kFactoryPrograms[i].values[j]);
    }
}

void CPresetSystemEffect::resume()
{
    wantEvents(1);
}

void CPresetSystemEffect::setParameter(VstInt32 index, float value)
{
    if (index >= 0 && index < kNumSoundParameters) {
        if (CProgram* program = currentRecord())
            program->setValue(index, value);
    }
}

float CPresetSystemEffect::getParameter(VstInt32 index)
{
    if (index >= kNumSoundParameters && index < kNumParameters)
        return programs ? 1.0f : -1.0f; // no controller assigned yet
    return 0.0f;
}

void CPresetSystemEffect::selectProgram(int index)
{
    if (!programs || index < 0 || index >= kNumPrograms)
        return;
    currentProgram = index;
    // currentProgram already names the new program, so a store write now would land in it.
    // Tyx::setParameter skips the store while this flag is set; otherwise the 0 sent for kDlyClk
    // would overwrite the stored mode before the loop reads it.
    applyingProgram = true;
    // The clock mode goes off first: while it is on, DlyTime is ignored, and
    // the program's own Dly<>Clk (applied after DlyTime) decides the mode.
    setParameterAndNotify(kDlyClk, 0.0f);
    for (int j = 0; j < kNumSoundParameters; ++j)
        setParameterAndNotify(j, programs[index].getValue(j));
    updateDisplay();
    applyingProgram = false;
}

void CPresetSystemEffect::renameCurrentProgram(const char* name)
{
    if (name) {
        if (CProgram* program = currentRecord())
            program->setName(name);
    }
    updateDisplay();
}

void CPresetSystemEffect::setParameterAndNotify(int index, float value)
{
    // Set first, so that getParameter below reports the new state: a switch given 0.75 is
    // automated as 1, then as 0.75.
    setParameter(index, value);
    if (!audioMaster)
        return;
    beginEdit(index);
    callMaster(audioMasterAutomate, index, 0, nullptr, getParameter(index));
    callMaster(audioMasterAutomate, index, 0, nullptr, value);
    endEdit(index);
}

void CPresetSystemEffect::setProgramName(char* name)
{
    if (CProgram* program = currentRecord())
        program->setName(name);
}

void CPresetSystemEffect::getProgramName(char* name)
{
    // Without a record the host still gets a terminated, empty name.
    if (CProgram* program = currentRecord())
        program->getName(name);
    else
        *name = 0;
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text)
{
    (void)category;
    CProgram* program = getProgramRecord(index);
    if (!program)
        return false;
    program->getName(text);
    return true;
}

VstInt32 CPresetSystemEffect::canDo(char* text)
{
    if (text && std::strcmp(text, "receiveVstMidiEvent") == 0)
        return canHostDo("sendVstMidiEvent") ? 1 : 0;
    return 0;
}

} // namespace tyx
