// The panel's link to a plug-in in another process (an LV2 UI without
// instance-access): every call that changes something becomes a port write
// (the sound parameters) or a message (Lv2Messages.h), and every reading
// call answers from what the plug-in and the host last told the panel.
//
// When the plug-in applies a program (one the panel chose, a bank or a
// preset it loaded), the panel writes the program's values into the host's
// ports, as a VST host is told of a program's parameters, so the host keeps
// the sound it hears. Values that MIDI or the clock move are shown, not
// written (an LV2 plug-in cannot move its host's input ports, and a VST
// host is not told either).
//
// Threads: the UI thread only.
#pragma once

#include "EditorLink.h"
#include "Lv2Messages.h"
#include "Lv2Urids.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <functional>
#include <map>

namespace tyx::lv2 {

class Lv2RemoteLink : public EditorLink {
public:
    // The host's write_function, bound to its controller.
    using Write = std::function<void(uint32_t port, uint32_t size, uint32_t protocol, const void* data)>;

    // The host's ui:touch, where it offers one: a gesture on a port starts
    // (true) or ends (false).
    using Touch = std::function<void(uint32_t port, bool grabbed)>;

    Lv2RemoteLink(const Lv2Urids& urids, Write write);
    void setTouch(Touch touched) { touch = std::move(touched); }

    // Asks the plug-in for its status (sent once the UI is up).
    void hello();
    // The host's port_event: a control port's value, or a message of the
    // notify port.
    void portChanged(uint32_t port, float value);
    void received(const LV2_Atom* atom);
    bool hasStatus() const { return statusKnown; }

    void setEditorListener(EditorListener* listener) override { editor = listener; }
    float parameter(int index) const override;
    void editParameter(int index, float value) override;
    void editParameterWithGesture(int index, float value) override;
    void beginEdit(int index) override { touchPort(index, true); }
    void endEdit(int index) override { touchPort(index, false); }
    void setTempo(float x) override;
    float tempo() const override { return display.tempo; }
    DisplayState displayState() override;
    int currentProgram() const override { return status.current; }
    void programName(int index, char* name) const override;
    void selectProgram(int index) override;
    void renameCurrentProgram(const char* name) override;
    void fetchBytes(StoreBytes kind, BytesReady ready) override;
    void loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done) override;
    void fetchPresetBytes(int index, BytesReady ready) override;
    void loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done) override;
    int controllerOf(int index) const override;
    void armLearn() override { sendSwitch(urids.msgLearn, true, kLearnFlag); }
    void endLearn() override { sendSwitch(urids.msgLearn, false, kLearnFlag); }
    void armUnlearn() override { sendSwitch(urids.msgUnlearn, true, kUnlearnFlag); }
    void endUnlearn() override { sendSwitch(urids.msgUnlearn, false, kUnlearnFlag); }
    bool learnArmed() const override { return status.learnFlags & kLearnFlag; }
    bool unlearnArmed() const override { return status.learnFlags & kUnlearnFlag; }
    void storeMidiSettings() override;

private:
    void sendSwitch(LV2_URID type, bool on, int32_t flag);
    // index -1: a file kind's own target (the store, the current program).
    void fetch(StoreBytes kind, int index, BytesReady ready);
    void load(StoreBytes kind, int index, const uint8_t* data, size_t size, LoadDone done);
    void writePort(int index, float value);
    void touchPort(int index, bool grabbed);
    void takeStatus(const LV2_Atom_Object* object);
    void takeAnswer(const LV2_Atom_Object* object);

    const Lv2Urids& urids;
    Write write;
    Touch touch;
    EditorListener* editor = nullptr;
    StatusRecord status;
    DisplayRecord display;
    bool statusKnown = false;
    bool displayKnown = false;
    float ports[kNumSoundParameters]; // the host's ports as last seen or written; NaN before
    // The plug-in answered that it applied a program at the panel's request
    // (a choice, a bank, a preset): the status that follows the answer has
    // its values, which are written into the host's ports.
    bool portsFollowProgram = false;
    int32_t nextRequest = 1;
    std::map<int32_t, BytesReady> pendingFetches;
    std::map<int32_t, LoadDone> pendingLoads;
};

} // namespace tyx::lv2
