#include "Lv2Plugin.h"

#include "Lv2Feature.h"
#include "Lv2State.h"
#include "Quantiser.h"

#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tyx::lv2 {

Lv2Plugin* Lv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    // Without urid:map (lv2apply offers none) the control sequence and the
    // state cannot be read: the instance then plays its ports only.
    Lv2Urids urids;
    const bool mapped = urids.map(static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map)));
    try {
        auto* plugin = new Lv2Plugin(sampleRate, urids, mapped);
        plugin->panel->setWorker(static_cast<const LV2_Worker_Schedule*>(featureData(features, LV2_WORKER__schedule)));
        return plugin;
    } catch (...) {
        return nullptr; // e.g. the delay buffers could not be allocated
    }
}

Lv2Plugin::Lv2Plugin(double sampleRate, const Lv2Urids& urids, bool mapped)
    : sampleRate(sampleRate),
      urids(urids),
      mapped(mapped),
      transport(sampleRate),
      pluginCore(std::make_unique<PluginCore>())
{
    for (float& v : lastPortValue)
        v = std::numeric_limits<float>::quiet_NaN();
    // As every instance starts: the default bank the settings name (the
    // panel sets it), then program 0.
    pluginCore->loadDefaultBank();
    pluginCore->selectProgram(0);
    panel = std::make_unique<Lv2PanelChannel>(*pluginCore, this->urids, sampleRate);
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
    case kNotifyOut: panel->connectNotify(mapped ? static_cast<LV2_Atom_Sequence*>(data) : nullptr); break;
    default: break;
    }
}

void Lv2Plugin::activate() { pluginCore->activate((float)sampleRate); }

void Lv2Plugin::deactivate() { pluginCore->deactivate(); }

// A port's value goes to the core when the host changed it and it names
// another value than the core holds: ports that only show what the panel,
// MIDI or a program set stay quiet, and the first run leaves the program
// the instance started with exactly as it is where the ports agree with it.
// Ports go in index order, as a VST host sets parameters, except that
// RptInf and Dly<>Clk going off go first: while either is on the delay is
// the clock's (or held), so a preset without them would otherwise keep the
// old delay. When the host's port turns either off, the DlyTime port
// counts again even if it did not change: the port is all the host keeps,
// so the delay it restores and the delay heard agree.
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
    if (!std::isfinite(port) || toPortValue(p, pluginCore->parameter(p)) == port) return false;
    if (p == kDlyTime && delayHeld()) return false;
    pluginCore->setParameter(p, toParameterValue(p, port));
    return true;
}

// While the clock mode or infinite repeat is on, the delay is the clock's
// (or the held one), and the host's DlyTime port may show the clock's
// delay, which the panel wrote there: it is not taken into the program,
// whose own delay is kept for the delay mode.
bool Lv2Plugin::delayHeld() const
{
    return pluginCore->parameter(kDlyClk) >= 0.5f || pluginCore->parameter(kRptInf) >= 0.5f;
}

void Lv2Plugin::run(uint32_t frames)
{
    applyPorts();
    readControlSequence();
    AudioBlock block;
    block.inLeft = audioIn[0];
    block.inRight = audioIn[1] ? audioIn[1] : audioIn[0];
    block.outLeft = audioOut[0];
    block.outRight = audioOut[1];
    block.frames = (int)frames;
    if (block.inLeft && block.outLeft && block.outRight && frames > 0)
        pluginCore->process(block, nullptr, 0, transport.transport());
    transport.advance(frames);
    if (mapped) panel->send(frames);
}

// MIDI control changes go to the core before the block (the VST build
// applies a block's events at its start too); the last time:Position of
// the block sets the transport for it; the panel's messages are taken in
// their order.
void Lv2Plugin::readControlSequence()
{
    if (!controlIn || !mapped) return;
    LV2_ATOM_SEQUENCE_FOREACH(controlIn, ev)
    {
        const uint32_t offset = ev->time.frames < 0 ? 0 : (uint32_t)ev->time.frames;
        if (ev->body.type == urids.midiEvent) {
            controlChange((const uint8_t*)LV2_ATOM_BODY_CONST(&ev->body), ev->body.size);
        } else if (ev->body.type == urids.atomObject || ev->body.type == urids.atomBlank) {
            const auto* object = (const LV2_Atom_Object*)&ev->body;
            if (object->body.otype == urids.timePosition)
                transport.update(object, offset, urids);
            else
                panel->receive(object);
        }
    }
}

// Control changes only, on any channel; a data byte with its top bit set
// counts as 0.
void Lv2Plugin::controlChange(const uint8_t* bytes, uint32_t size)
{
    if (size < 2 || size > 3 || (bytes[0] & 0xF0) != 0xB0 || bytes[1] >= 128) return;
    const int value = size == 3 && bytes[2] < 128 ? bytes[2] : 0;
    pluginCore->controlChange(bytes[1], value);
}

LV2_State_Status Lv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    return Lv2State::save(*pluginCore, urids, store, handle);
}

LV2_State_Status Lv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (!mapped) return LV2_STATE_ERR_NO_FEATURE;
    const LV2_State_Status status = Lv2State::restore(*pluginCore, urids, retrieve, handle);
    panel->storeReplaced();
    return status;
}

LV2_Worker_Status Lv2Plugin::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle, uint32_t size,
                                  const void* data)
{
    return panel->work(respond, handle, size, data);
}

LV2_Worker_Status Lv2Plugin::workResponse(uint32_t size, const void* data) { return panel->workResponse(size, data); }

} // namespace tyx::lv2
