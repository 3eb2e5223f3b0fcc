// The preset system between the plug-in interface and the effect: the bank
// of 17 programs with its factory contents, the current program, program
// selection with host notification, the host's view of programs (one
// program, 36 parameters, no chunk), and the MIDI controller bindings with
// learn and unlearn.
//
// Every change of a sound parameter is written into the current program at
// once (there is no edit buffer), except while a program is being applied.
//
// Threads: programs are selected and renamed on the user-interface thread.
// Control changes arrive on the audio thread (processEvents) and write the
// current program, the binding tables and the learn state, which the
// editor and the host read and write on the user-interface thread: all of
// those are atomics. A program is applied without passing through the
// store hook (applyParameter), so no flag tells other threads' changes
// apart from the program's: a control change that arrives meanwhile is
// stored as any other.
#pragma once

#include "AudioEffectX.h"
#include "CProgram.h"
#include "ParameterInfo.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tyx {

class PresetSystemObserver;

constexpr int32_t kNotAssigned = 999;
constexpr int kNumControllers = 128;
constexpr int kFirstUnlearnableController = 120;

class CPresetSystemEffect : public AudioEffectX {
public:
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
    VstInt32 processEvents(VstEvents* events) override;
    VstInt32 canDo(char* text) override;

    // The preset system's own operations.
    virtual int getCurrentProgramIndex() const { return currentProgram.load(std::memory_order_relaxed); }
    virtual void selectProgram(int index);
    virtual void renameCurrentProgram(const char* name);
    virtual void bindController(int parameter, int controller);
    virtual void unbindParameter(int parameter);
    virtual void unbindController(int controller);
    virtual int getParameterController(int parameter) const;
    virtual int getControllerParameter(int controller) const;
    virtual void armLearn();
    virtual void endLearn();
    virtual void setLearnTarget(int parameter);
    virtual void armUnlearn();
    virtual void endUnlearn();
    virtual void loadMidiSettingsFromRegistry();
    virtual void storeMidiSettingsInRegistry();
    // setParameter, then begin-edit, automate with the value the effect now
    // reports, automate with the value given (both as the host sees them,
    // see hostValue), end-edit. A non-finite value does nothing and sends
    // nothing.
    virtual void setParameterAndNotify(int index, float value);
    virtual void loadFactoryPrograms();
    virtual void resetMidiSettings();

    // The store, for the editor and the file operations; null when it could
    // not be created.
    CProgram* getProgramRecord(int index);
    bool hasMidiTables() const { return parameterController != nullptr; }
    bool isLearnArmed() const { return learnArmed.load(std::memory_order_relaxed); }
    bool isUnlearnArmed() const { return unlearnArmed.load(std::memory_order_relaxed); }
    int getLearnTarget() const { return learnTarget.load(std::memory_order_relaxed); }

protected:
    CProgram* currentRecord();
    PresetSystemObserver* observer() const;

    // The effect's own part of setParameter, after the store hook: the
    // engine and the editor. `gesture`: a user's edit in the editor (or a
    // program the user selected), whose consequences the host is told of
    // inside begin and end edit.
    virtual void applyParameter(int index, float value, bool gesture) { (void)index, (void)value, (void)gesture; }
    // A parameter value as the host is to see it: limited to 0..1.
    virtual float hostValue(int index, float value);
    // Begin-edit, automate with the reported value, automate with `given`,
    // end-edit.
    void announceEdit(int index, float given);

    std::unique_ptr<CProgram[]> programs;
    std::atomic<int> currentProgram{0};

private:
    // Binding of parameter p to controller c (none when c is outside 0..127):
    // the old controller stops driving p; another parameter that lists c
    // keeps it (only learning takes c from the others).
    void bind(int parameter, int controller);
    void learn(int controller);
    void controlChange(int controller, int value);
    void afterSoundParameterChange(int parameter);

    std::unique_ptr<std::atomic<int32_t>[]> parameterController; // 18 entries
    std::unique_ptr<std::atomic<int32_t>[]> controllerParameter; // 128 entries
    std::atomic<bool> learnArmed{false};
    std::atomic<int> learnTarget{kNotAssigned}; // none: -1, or 999 before the first arming
    std::atomic<bool> unlearnArmed{false};
};

} // namespace tyx
