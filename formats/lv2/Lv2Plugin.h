// One LV2 instance of Tyx70: the ports, the control sequence (MIDI and the
// host's transport), the state, and the effect object that does the work,
// which it drives as a VST 2.4 host would (sample rate, resume, parameters,
// events, processReplacing, with this object answering the effect's host
// callbacks).
//
// Threads: instantiate, activate, deactivate, save, restore and cleanup on
// the host's main thread; connectPort and run on its audio thread (LV2
// never runs them at once with activate or cleanup). The UI, which reaches
// this object through instance-access, sets the automation listener and
// drives the effect's editor on the UI thread.
#pragma once

#include "Lv2Effect.h"
#include "Lv2PortMap.h"
#include "Lv2Transport.h"
#include "Lv2Urids.h"

#include <lv2/state/state.h>

#include <atomic>
#include <memory>

namespace tyx::lv2 {

// Told when the effect's editor (or its program selection) changes a sound
// parameter as an edit of the user, so that the host's port follows.
class AutomationListener {
public:
    virtual ~AutomationListener() = default;
    virtual void parameterAutomated(int parameter, float value) = 0; // value 0..1
};

class Lv2Plugin {
public:
    // Null when the effect cannot be made (its buffers, say). Without
    // urid:map the instance plays its ports only: no MIDI, time or state.
    static Lv2Plugin* create(double sampleRate, const LV2_Feature* const* features);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    void connectPort(uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    Lv2Effect& effect() { return *fx; }
    void setAutomationListener(AutomationListener* listener) { automation.store(listener); }

    static constexpr int kMaxEventsPerCall = 64; // a longer sequence goes in several calls

private:
    Lv2Plugin(double sampleRate, const Lv2Urids& urids, bool mapped);
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);
    void applyPorts();
    bool applyPort(int parameter); // true when it went to the effect
    bool delayHeld();
    void readControlSequence();
    void addMidi(const uint8_t* bytes, uint32_t size);
    void flushEvents();

    const Lv2Urids urids;
    const bool mapped; // the host offered urid:map
    Lv2Transport transport;
    std::unique_ptr<Lv2Effect> fx;
    std::atomic<AutomationListener*> automation{nullptr};

    // Audio thread.
    const float* parameterPorts[kNumSoundParameters] = {};
    float lastPortValue[kNumSoundParameters]; // as last seen; NaN before the first run
    const float* audioIn[2] = {};
    float* audioOut[2] = {};
    const LV2_Atom_Sequence* controlIn = nullptr;

    // The event list handed to processEvents: the VST record and, right
    // behind it, room for the entries beyond the two it declares.
    struct EventList {
        VstEvents head;
        VstEvent* more[kMaxEventsPerCall - 2];
    };
    EventList eventList{};
    VstMidiEvent midiEvents[kMaxEventsPerCall] = {};
    int eventCount = 0;
};

} // namespace tyx::lv2
