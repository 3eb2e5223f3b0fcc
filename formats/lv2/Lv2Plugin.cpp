#include "Lv2Plugin.h"

#include "Lv2State.h"
#include "Quantiser.h"

#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

namespace tyx::lv2 {

Lv2Plugin* Lv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    for (int i = 0; features && features[i]; ++i)
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
    // Without urid:map (lv2apply offers none) the control sequence and the
    // state cannot be read: the instance then plays its ports only.
    Lv2Urids urids;
    const bool mapped = urids.map(map);
    try {
        auto* plugin = new Lv2Plugin(sampleRate, urids, mapped);
        if (!plugin->fx) {
            delete plugin;
            return nullptr;
        }
        return plugin;
    } catch (...) {
        return nullptr; // e.g. the delay buffers could not be allocated
    }
}

Lv2Plugin::Lv2Plugin(double sampleRate, const Lv2Urids& urids, bool mapped)
    : urids(urids), mapped(mapped), transport(sampleRate), fx(new (std::nothrow) Lv2Effect(&hostCallback))
{
    for (float& v : lastPortValue)
        v = std::numeric_limits<float>::quiet_NaN();
    if (!fx) return;
    fx->getAeffect()->user = this; // from here on the callbacks reach this object
    // As a VST host starts an effect: the rate (a rate outside 5..200 kHz
    // runs the engine at 44.1 kHz), then the largest block.
    fx->dispatcher(effSetSampleRate, 0, 0, nullptr, (float)sampleRate);
    fx->dispatcher(effSetBlockSize, 0, 4096, nullptr, 0.0f);
    static_assert(offsetof(EventList, more) == offsetof(VstEvents, events) + 2 * sizeof(VstEvent*),
                  "the entries beyond the second follow the declared two");
    eventList.head.numEvents = 0;
}

Lv2Plugin::~Lv2Plugin()
{
    if (fx) fx->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr VSTCALLBACK Lv2Plugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt)
{
    (void)ptr;
    auto* self = effect ? static_cast<Lv2Plugin*>(effect->user) : nullptr;
    if (opcode == audioMasterVersion) return 2400;
    return self ? self->answer(opcode, index, value, opt) : 0;
}

VstIntPtr Lv2Plugin::answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt)
{
    switch (opcode) {
    case audioMasterGetTime: return reinterpret_cast<VstIntPtr>(transport.timeInfo(value));
    case audioMasterPinConnected: return 0; // LV2 audio ports are always connected
    case audioMasterWantMidi: return 1;
    case audioMasterAutomate:
        if (index >= 0 && index < kNumSoundParameters)
            if (AutomationListener* listener = automation.load()) listener->parameterAutomated(index, opt);
        return 1;
    default: return 0;
    }
}

void Lv2Plugin::connectPort(uint32_t port, void* data)
{
    if (port < (uint32_t)kNumSoundParameters) {
        parameterPorts[port] = static_cast<const float*>(data);
        return;
    }
    switch (port) {
    case kAudioInLeft:
    case kAudioInRight: audioIn[port - kAudioInLeft] = static_cast<const float*>(data); break;
    case kAudioOutLeft:
    case kAudioOutRight: audioOut[port - kAudioOutLeft] = static_cast<float*>(data); break;
    case kControlIn: controlIn = static_cast<const LV2_Atom_Sequence*>(data); break;
    default: break;
    }
}

void Lv2Plugin::activate() { fx->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f); }

void Lv2Plugin::deactivate() { fx->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f); }

// A port's value goes to the effect when the host changed it and it names
// another value than the effect holds: ports that only show what the editor,
// MIDI or a program set stay quiet, and the first run leaves the program
// the effect started with exactly as it is where the ports agree with it.
// Ports go in index order, as a VST host sets parameters, except that
// RptInf and Dly<>Clk going off go first: while either is on the effect
// ignores DlyTime (and RptInf holds Dly<>Clk), so a preset without them
// would otherwise keep the old delay (program selection turns the clock mode
// off first for the same reason). When the host's port turns either off,
// the DlyTime port counts again even if it did not change: the port is all
// the host keeps, so the delay it restores and the delay heard agree.
void Lv2Plugin::applyPorts()
{
    for (int p : {(int)kRptInf, (int)kDlyClk})
        if (parameterPorts[p] && *parameterPorts[p] < 0.5f && applyPort(p))
            lastPortValue[kDlyTime] = std::numeric_limits<float>::quiet_NaN();
    for (int p = 0; p < kNumSoundParameters; ++p)
        applyPort(p);
}

bool Lv2Plugin::applyPort(int p)
{
    if (!parameterPorts[p]) return false;
    const float port = *parameterPorts[p];
    if (std::memcmp(&port, &lastPortValue[p], sizeof port) == 0) return false;
    lastPortValue[p] = port;
    if (!std::isfinite(port) || toPortValue(p, fx->getParameter(p)) == port) return false;
    if (p == kDlyTime && delayHeld()) return false;
    fx->setParameter(p, toParameterValue(p, port));
    return true;
}

// While the clock mode or infinite repeat is on, the effect's delay is the
// clock's (or the held one), and the host's DlyTime port may show the
// clock's delay, which the panel wrote there: it is not taken into the
// program, whose own delay is kept for the delay mode. The port counts
// again when either goes off (applyPorts).
bool Lv2Plugin::delayHeld() { return isSwitchOn(fx->getParameter(kDlyClk)) || isSwitchOn(fx->getParameter(kRptInf)); }

void Lv2Plugin::run(uint32_t frames)
{
    applyPorts();
    readControlSequence();
    const float* inL = audioIn[0];
    const float* inR = audioIn[1] ? audioIn[1] : audioIn[0];
    float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputs[2] = {audioOut[0], audioOut[1]};
    if (inL && outputs[0] && outputs[1] && frames > 0) fx->processReplacing(inputs, outputs, (VstInt32)frames);
    transport.advance(frames);
}

// MIDI control changes go to the effect before the block, as a VST host
// sends a block's events; the last time:Position of the block sets the
// transport for it.
void Lv2Plugin::readControlSequence()
{
    if (!controlIn || !mapped) return;
    LV2_ATOM_SEQUENCE_FOREACH(controlIn, ev)
    {
        const uint32_t offset = ev->time.frames < 0 ? 0 : (uint32_t)ev->time.frames;
        if (ev->body.type == urids.midiEvent) {
            addMidi((const uint8_t*)LV2_ATOM_BODY_CONST(&ev->body), ev->body.size);
        } else if (ev->body.type == urids.atomObject || ev->body.type == urids.atomBlank) {
            const auto* object = (const LV2_Atom_Object*)&ev->body;
            if (object->body.otype == urids.timePosition) transport.update(object, offset, urids);
        }
    }
    flushEvents();
}

void Lv2Plugin::addMidi(const uint8_t* bytes, uint32_t size)
{
    if (size < 1 || size > 3) return; // system exclusive and the like: never a control change
    if (eventCount == kMaxEventsPerCall) flushEvents();
    VstMidiEvent& event = midiEvents[eventCount];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = (VstInt32)sizeof(VstMidiEvent);
    std::memcpy(event.midiData, bytes, size);
    VstEvent** entries = eventList.head.events; // runs on into eventList.more
    entries[eventCount++] = reinterpret_cast<VstEvent*>(&event);
}

void Lv2Plugin::flushEvents()
{
    if (eventCount == 0) return;
    eventList.head.numEvents = eventCount;
    fx->processEvents(&eventList.head);
    eventCount = 0;
}

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    return Lv2State::save(*fx, urids, store, handle);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    return Lv2State::restore(*fx, urids, retrieve, handle);
}

} // namespace tyx::lv2
