// One LV2 instance of Tyx70: the ports, the control sequence (MIDI, the
// host's transport and the panel's messages), the notify port, the state,
// and the core that does the work.
//
// Threads: instantiate, activate, deactivate, save, restore and cleanup on
// the host's main thread; connectPort and run on its audio thread (LV2
// never runs them at once with activate, restore or cleanup); work on the
// host's worker thread, work_response on the audio thread.
#pragma once

#include "Lv2PanelChannel.h"
#include "Lv2PortMap.h"
#include "Lv2Transport.h"
#include "Lv2Urids.h"
#include "PluginCore.h"

#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <memory>

namespace tyx::lv2 {

class Lv2Plugin {
public:
    // Null when the core cannot be made (its buffers, say). Without urid:map
    // the instance plays its ports only: no MIDI, time, panel or state.
    static Lv2Plugin* create(double sampleRate, const LV2_Feature* const* features);
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    void connectPort(uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);
    LV2_Worker_Status work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                           const void* data);
    LV2_Worker_Status workResponse(uint32_t size, const void* data);

    PluginCore& core() { return *pluginCore; }

private:
    Lv2Plugin(double sampleRate, const Lv2Urids& urids, bool mapped);
    void applyPorts();
    bool applyPort(int parameter); // true when it went to the core
    bool delayHeld() const;
    void readControlSequence();
    void controlChange(const uint8_t* bytes, uint32_t size);

    const double sampleRate;
    const Lv2Urids urids;
    const bool mapped; // the host offered urid:map
    Lv2Transport transport;
    std::unique_ptr<PluginCore> pluginCore;
    std::unique_ptr<Lv2PanelChannel> panel;

    // Audio thread.
    const float* parameterPorts[kNumSoundParameters] = {};
    float lastPortValue[kNumSoundParameters]; // as last seen; NaN before the first run
    const float* audioIn[2] = {};
    float* audioOut[2] = {};
    const LV2_Atom_Sequence* controlIn = nullptr;
};

} // namespace tyx::lv2
