// The preset system as a VST 2.4 host sees it: one program of 36
// parameters (the 18 sound parameters and, as the controller numbers bound
// to them, 18 more), the 17 programs' names, MIDI input, and the whole store
// as the program chunk. It owns the format-free core (PluginCore), which
// holds the programs, the MIDI map with learn and unlearn, and the engine,
// passes the core's notifications on to the host (PluginHost), and is what
// its editor works on (EditorLink, forwarded to the core).
//
// Threads: as the core's. Control changes arrive on the audio thread
// (processEvents); programs are selected and renamed, and chunks handed
// over, on the user-interface thread.
#pragma once

#include "AudioEffectX.h"
#include "CProgram.h"
#include "ParameterInfo.h"
#include "PluginCore.h"
#include "PluginHost.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tyx {

class CPresetSystemEffect : public AudioEffectX, public PluginHost, public EditorLink {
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
    // The core's state (the bank, the current program, the bindings), the
    // same bytes whether the host asks for the bank or for one program.
    VstInt32 getChunk(void** data, bool isPreset) override;
    // Taken whole, or refused whole (0) when anything in it is damaged.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // The preset system's own operations, forwarded to the core.
    int getCurrentProgramIndex() const { return core.currentProgram(); }
    void bindController(int parameter, int controller) { core.bindController(parameter, controller); }
    void unbindParameter(int parameter) { core.midiMap().unbindParameter(parameter); }
    void unbindController(int controller) { core.midiMap().unbindController(controller); }
    int getParameterController(int parameter) const { return core.controllerOf(parameter); }
    int getControllerParameter(int controller) const { return core.midiMap().parameterOf(controller); }
    void setLearnTarget(int parameter) { core.midiMap().setLearnTarget(parameter); }
    void loadMidiSettingsFromRegistry() { core.loadMidiSettingsFromSettings(); }
    void storeMidiSettingsInRegistry() { core.storeMidiSettings(); }
    // Begin-edit, automate with the value the effect now reports, automate
    // with the value given (both as the host sees them), end-edit. A
    // non-finite value does nothing and sends nothing.
    void setParameterAndNotify(int index, float value) { core.editParameterWithGesture(index, value); }
    void loadFactoryPrograms() { core.programStore().loadFactoryPrograms(); }
    void resetMidiSettings();

    CProgram* getProgramRecord(int index) { return core.programStore().program(index); }
    bool hasMidiTables() const { return true; }
    bool isLearnArmed() const { return core.learnArmed(); }
    bool isUnlearnArmed() const { return core.unlearnArmed(); }
    int getLearnTarget() const { return core.midiMap().learnTarget(); }

    PluginCore& getCore() { return core; }
    const PluginCore& getCore() const { return core; }
    // What the editor's display shows (a test may script it).
    virtual DisplayState getDisplayState() { return core.displayState(); }

    // EditorLink: the editor's calls, forwarded to the core.
    void setEditorListener(EditorListener* listener) override { core.setEditorListener(listener); }
    float parameter(int index) const override { return core.parameter(index); }
    void editParameter(int index, float value) override { core.editParameter(index, value); }
    void editParameterWithGesture(int index, float value) override { core.editParameterWithGesture(index, value); }
    void setTempo(float x) override { core.setTempo(x); }
    float tempo() const override { return core.tempo(); }
    DisplayState displayState() override { return getDisplayState(); }
    int currentProgram() const override { return core.currentProgram(); }
    void programName(int index, char* name) const override { core.programName(index, name); }
    void selectProgram(int index) override { core.selectProgram(index); }
    void renameCurrentProgram(const char* name) override { core.renameCurrentProgram(name); }
    void fetchBytes(StoreBytes kind, BytesReady ready) override { core.fetchBytes(kind, std::move(ready)); }
    void loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done) override
    {
        core.loadBytes(kind, data, size, std::move(done));
    }
    void fetchPresetBytes(int index, BytesReady ready) override { core.fetchPresetBytes(index, std::move(ready)); }
    void loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done) override
    {
        core.loadPresetBytes(index, data, size, std::move(done));
    }
    int controllerOf(int index) const override { return core.controllerOf(index); }
    void armLearn() override { core.armLearn(); }
    void endLearn() override { core.endLearn(); }
    void armUnlearn() override { core.armUnlearn(); }
    void endUnlearn() override { core.endUnlearn(); }
    bool learnArmed() const override { return core.learnArmed(); }
    bool unlearnArmed() const override { return core.unlearnArmed(); }
    void storeMidiSettings() override { core.storeMidiSettings(); }

    // PluginHost: the core's notifications as the host's callbacks. Begin
    // and end edit serve the editor's gestures too (EditorLink).
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void displayChanged() override;
    void sizeChanged(int width, int height) override;

protected:
    PluginCore core;

private:
    std::vector<uint8_t> chunk; // the bytes last handed to the host; valid until the next getChunk
};

} // namespace tyx
