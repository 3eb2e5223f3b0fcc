// The preset system between the plug-in interface and the effect: the bank
// of 17 programs with its factory contents, the current program, program
// selection with host notification, and the host's view of programs (one
// program, 36 parameters, no chunk).
//
// Every change of a sound parameter is written into the current program at
// once (there is no edit buffer), except while a program is being applied.
//
// Threads: programs are selected and renamed on the user-interface thread;
// stored values may also be written from the audio thread (MIDI), which is
// why CProgram keeps them atomic. applyingProgram is written and read on the
// user-interface thread only (setParameter from the host's automation thread
// during selectProgram is the host's race, and at worst stores one value).
#pragma once

#include "AudioEffectX.h"
#include "CProgram.h"

#include <atomic>
#include <memory>

namespace tyx {

class CPresetSystemEffect : public AudioEffectX {
public:
    static constexpr int kNumParameters = 2 * kNumSoundParameters; // sound parameters and their controllers

    CPresetSystemEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~CPresetSystemEffect() override;

    // Interface operations.
    void resume() override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    VstInt32 getProgram() override { return 0; }
    void setProgram(VstInt32 program) override { (void)program; }
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 canDo(char* text) override;

    // The preset system's own operations.
    virtual int getCurrentProgramIndex() const { return currentProgram; }
    virtual void selectProgram(int index);
    virtual void renameCurrentProgram(const char* name);
    // setParameter, then begin-edit, automate with the value the effect now
    // reports, automate with the value given, end-edit.
    virtual void setParameterAndNotify(int index, float value);
    virtual void loadFactoryPrograms();

    // The store, for the editor and the file operations; null when it could
    // not be created.
    CProgram* getProgramRecord(int index);
    bool isApplyingProgram() const { return applyingProgram; }

protected:
    CProgram* currentRecord();

    std::unique_ptr<CProgram[]> programs;
    int currentProgram = 0;
    bool applyingProgram = false;
};

} // namespace tyx
