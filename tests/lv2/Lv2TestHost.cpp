/*
 * Loads a plug-in bundle through lilv and plays the host for it, block by block on the caller's
 * thread. The world hands out the URIDs that the instance, its features and the panel bridge all
 * share, so it must outlive them. Events are forged into one input sequence before a run; the run
 * consumes them, collects what the plug-in sent on its notify port, then carries out the scheduled
 * work and delivers the answers. The bridge stands between a panel and the instance: panel writes
 * become port values or atoms, and each cycle reports sent atoms and changed controls back.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tyx::test {

namespace {
constexpr const char* kUri = "https://tyx-auralworks.net/lv2/tyx70";
// Ports 0 to 17 are controls, 18 to 21 audio (two in, two out), 22 the event input and 23 the
// notify output. The literal 18 in the loops below is the count of controls and must move with
// this layout.
constexpr uint32_t kNumPorts = 24;
constexpr uint32_t kControlPort = 22;
constexpr uint32_t kNotifyPort = 23;
constexpr uint32_t kNotifyCapacity = 8192;
constexpr size_t kWorkerQueueSize = 4096;
constexpr uint32_t kAudioPorts[4] = {18, 19, 20, 21};
} // namespace

Lv2World::Lv2World(const std::string& bundlePath) : lilvWorld(lilv_world_new())
{
    // The slash is needed because lilv takes a bundle URI as a directory and resolves the bundle's
    // files against it.
    LilvNode* bundle = lilv_new_file_uri(lilvWorld, nullptr, (bundlePath + "/").c_str());
    lilv_world_load_specifications(lilvWorld);
    lilv_world_load_plugin_classes(lilvWorld);
    lilv_world_load_bundle(lilvWorld, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(lilvWorld, kUri);
    lilvPlugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), uri);
    lilv_node_free(uri);
    if (!lilvPlugin) throw std::runtime_error("Tyx70 is not in " + bundlePath);
}

Lv2World::~Lv2World() { lilv_world_free(lilvWorld); }

// An id is the 1-based position in uris: the first URI is stored at index 0 and gets 1, and asking
// again returns 1 from ids. 0 is never given out, as LV2 reserves it for "no URID".
LV2_URID Lv2World::map(const char* uri)
{
    auto it = ids.find(uri);
    if (it != ids.end()) return it->second;
    uris.push_back(uri);
    return ids[uri] = (LV2_URID)uris.size();
}

const char* Lv2World::unmap(LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

LV2_URID Lv2World::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2World*>(handle)->map(uri);
}

const char* Lv2World::unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<Lv2World*>(handle)->unmap(urid);
}

// Without withMap no feature is offered at all, so withWorker has an effect only together with it.
// The notify buffer has 64 bytes beyond kNotifyCapacity because that capacity counts the atom's
// body, and its header needs room too.
Lv2Instance::Lv2Instance(Lv2World& world, double sampleRate, bool withMap, bool withWorker)
    : lilvWorld(world), controls(kNumPorts, 0.0f), midiSequence(1 << 16), notifyBuffer(kNotifyCapacity + 64)
{
    uridMapFeature = {LV2_URID__map, world.mapFeature()};
    uridUnmapFeature = {LV2_URID__unmap, world.unmapFeature()};
    scheduleFeature = {LV2_WORKER__schedule, &schedule};
    // This capacity is also the limit scheduleWork tests against, so queueing a job during a run
    // never reallocates.
    jobs.reserve(1 << 16);
    if (withMap) {
        featureList[0] = &uridMapFeature;
        featureList[1] = &uridUnmapFeature;
        if (withWorker) featureList[2] = &scheduleFeature;
    }
    lilvInstance = lilv_plugin_instantiate(world.plugin(), sampleRate, featureList);
    // A refused instantiation leaves lilvInstance null with no port connected; the destructor
    // allows for that, but run and the state methods need a live instance.
    if (!lilvInstance) return;
    // Every control port at its default, as a host starts.
    std::vector<float> defaults(kNumPorts, 0.0f);
    lilv_plugin_get_port_ranges_float(world.plugin(), nullptr, nullptr, defaults.data());
    for (uint32_t i = 0; i < 18; ++i) {
        controls[i] = defaults[i];
        // The plug-in keeps this address, so a later setPort reaches it without reconnecting, and
        // controls must not be resized while the instance lives.
        lilv_instance_connect_port(lilvInstance, i, &controls[i]);
    }
    lv2_atom_forge_init(&atomForge, world.mapFeature());
    resetSequence();
    lilv_instance_connect_port(lilvInstance, kControlPort, midiSequence.data());
    lilv_instance_connect_port(lilvInstance, kNotifyPort, notifyBuffer.data());
    lilv_instance_activate(lilvInstance);
}

Lv2Instance::~Lv2Instance()
{
    if (lilvInstance) {
        lilv_instance_deactivate(lilvInstance);
        lilv_instance_free(lilvInstance);
    }
}

uint32_t Lv2Instance::portIndex(const char* symbol) const
{
    LilvNode* s = lilv_new_string(lilvWorld.world(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(lilvWorld.plugin(), s);
    lilv_node_free(s);
    if (!port) throw std::runtime_error(std::string("no port ") + symbol);
    return lilv_port_get_index(lilvWorld.plugin(), port);
}

void Lv2Instance::setPort(const char* symbol, float value) { controls[portIndex(symbol)] = value; }

float Lv2Instance::port(const char* symbol) const { return controls[portIndex(symbol)]; }

// Starts an empty sequence and leaves its frame open on purpose: every later forge write also
// grows the sizes of the open frames, so the sequence is valid after each added event without a
// closing pop.
void Lv2Instance::resetSequence()
{
    lv2_atom_forge_set_buffer(&atomForge, midiSequence.data(), midiSequence.size());
    lv2_atom_forge_sequence_head(&atomForge, &sequenceFrame, 0);
}

// Events are appended as they come, so callers must add them in rising frame order. The final
// write pads the body: 8 bytes of time, 8 of header and 3 of MIDI take 24 bytes, not 19.
void Lv2Instance::addMidi(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t bytes[3] = {status, data1, data2};
    lv2_atom_forge_frame_time(&atomForge, frame);
    lv2_atom_forge_atom(&atomForge, 3, lilvWorld.map(LV2_MIDI__MidiEvent));
    lv2_atom_forge_write(&atomForge, bytes, 3);
}

void Lv2Instance::addPosition(uint32_t frame, float bpm, double beat, float speed)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&atomForge, frame);
    lv2_atom_forge_object(&atomForge, &object, 0, lilvWorld.map(LV2_TIME__Position));
    lv2_atom_forge_key(&atomForge, lilvWorld.map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&atomForge, bpm);
    lv2_atom_forge_key(&atomForge, lilvWorld.map(LV2_TIME__beat));
    lv2_atom_forge_double(&atomForge, beat);
    lv2_atom_forge_key(&atomForge, lilvWorld.map(LV2_TIME__beatUnit));
    lv2_atom_forge_int(&atomForge, 4);
    lv2_atom_forge_key(&atomForge, lilvWorld.map(LV2_TIME__speed));
    lv2_atom_forge_float(&atomForge, speed);
    // Closes the object only; left open, it would count the next event's bytes as its own.
    lv2_atom_forge_pop(&atomForge, &object);
}

// Here size covers header and body, so it must equal header->size plus sizeof(LV2_Atom). The event
// lands at frame 0 and so belongs before any later-framed one.
void Lv2Instance::addAtom(const void* atom, uint32_t size)
{
    const auto* header = static_cast<const LV2_Atom*>(atom);
    lv2_atom_forge_frame_time(&atomForge, 0);
    lv2_atom_forge_atom(&atomForge, header->size, header->type);
    lv2_atom_forge_write(&atomForge, header + 1, size - (uint32_t)sizeof(LV2_Atom));
}

// An output sequence is handed over empty, its size the room it has.
void Lv2Instance::readNotifyPort()
{
    notified.clear();
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(notifyBuffer.data());
    // The type is still Chunk when the plug-in wrote no sequence, and then there is nothing to
    // walk.
    if (sequence->atom.type == lilvWorld.map(LV2_ATOM__Sequence)) {
        LV2_ATOM_SEQUENCE_FOREACH(sequence, ev)
        {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&ev->body);
            notified.emplace_back(bytes, bytes + sizeof(LV2_Atom) + ev->body.size);
        }
    }
    sequence->atom.type = lilvWorld.map(LV2_ATOM__Chunk);
    sequence->atom.size = kNotifyCapacity;
}

LV2_Worker_Status Lv2Instance::scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
{
    auto* self = static_cast<Lv2Instance*>(handle);
    // Each job is stored as a size word followed by its bytes, which runWorker unpacks in the same
    // order.
    if (self->jobs.size() + sizeof size + size > self->jobs.capacity()) return LV2_WORKER_ERR_NO_SPACE;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto* length = reinterpret_cast<const uint8_t*>(&size);
    self->jobs.insert(self->jobs.end(), length, length + sizeof size);
    self->jobs.insert(self->jobs.end(), bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

// Answers wait in a queue of 4096 bytes (a size word and the bytes each), as
// jalv keeps them: a plug-in must answer in small pieces.
LV2_Worker_Status Lv2Instance::respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
{
    auto* self = static_cast<Lv2Instance*>(handle);
    size_t queued = 0;
    for (const auto& answer : self->responses)
        queued += sizeof(uint32_t) + answer.size();
    // The limit spans all answers waiting together. With two answers of 2000 bytes, 4008 are
    // taken, so a third may have 84 bytes but not 85.
    if (queued + sizeof(uint32_t) + size > kWorkerQueueSize) return LV2_WORKER_ERR_NO_SPACE;
    const auto* bytes = static_cast<const uint8_t*>(data);
    self->responses.emplace_back(bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

// The worker's jobs of the last run, then their answers, as a host's worker
// thread does them between two blocks.
void Lv2Instance::runWorker()
{
    if (jobs.empty()) return;
    const auto* worker =
        static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(lilvInstance, LV2_WORKER__interface));
    if (!worker) throw std::runtime_error("work scheduled without a worker interface");
    // Copied rather than swapped out, because clear keeps the reserved capacity that scheduleWork
    // relies on. Work scheduled from here on waits for the next run.
    const std::vector<uint8_t> queued = jobs;
    jobs.clear();
    for (size_t at = 0; at + sizeof(uint32_t) <= queued.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &queued[at], sizeof size);
        at += sizeof size;
        worker->work(handle(), respond, this, size, &queued[at]);
        at += size;
    }
    std::vector<std::vector<uint8_t>> answers;
    // Answers are delivered only after every job is done, so the jobs of one pass share the 4096
    // bytes.
    answers.swap(responses);
    for (const auto& answer : answers)
        worker->work_response(handle(), (uint32_t)answer.size(), answer.data());
}

void Lv2Instance::run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, uint32_t frames)
{
    const float* ins[2] = {inLeft, inRight};
    float* outs[2] = {outLeft, outRight};
    lilv_instance_connect_port(lilvInstance, kAudioPorts[0], const_cast<float*>(ins[0]));
    lilv_instance_connect_port(lilvInstance, kAudioPorts[1], const_cast<float*>(ins[1]));
    lilv_instance_connect_port(lilvInstance, kAudioPorts[2], outs[0]);
    lilv_instance_connect_port(lilvInstance, kAudioPorts[3], outs[1]);
    readNotifyPort(); // empties the last block's
    // The hook brackets the plug-in's run alone; the host's own copying and the worker pass stay
    // outside it.
    if (aroundRun) aroundRun(true);
    lilv_instance_run(lilvInstance, frames);
    if (aroundRun) aroundRun(false);
    // The block's events are spent, so whatever is added from now on belongs to the next block.
    resetSequence();
    std::vector<std::vector<uint8_t>> sent;
    readNotifyPort();
    // The block's atoms are held aside while the worker runs and put back in notified afterwards.
    sent.swap(notified);
    runWorker();
    notified.swap(sent);
}

namespace {

const void* portValue(const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* self = static_cast<std::pair<Lv2Instance*, LV2_URID>*>(user);
    // Static because lilv reads the value through the returned pointer after this function ends;
    // the next call overwrites it.
    static float value;
    value = self->first->port(symbol);
    *size = sizeof value;
    *type = self->second;
    return &value;
}

void setPortValue(const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
{
    // A value of any other size is ignored and the port keeps what it had.
    if (size == sizeof(float)) static_cast<Lv2Instance*>(user)->setPort(symbol, *static_cast<const float*>(value));
}

} // namespace

// Gathers the control values through portValue and the plug-in's own state through its state
// interface, then writes both as Turtle. The result is empty if lilv yields no state or no text.
std::string Lv2Instance::saveState()
{
    std::pair<Lv2Instance*, LV2_URID> user{this, lilvWorld.map(LV2_ATOM__Float)};
    LilvState* state = lilv_state_new_from_instance(lilvWorld.plugin(), lilvInstance, lilvWorld.mapFeature(), nullptr,
                                                    nullptr, nullptr, nullptr, portValue, &user,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featureList);
    if (!state) return {};
    char* text = lilv_state_to_string(lilvWorld.world(), lilvWorld.mapFeature(), lilvWorld.unmapFeature(), state,
                                      "urn:tyx70:test-state", nullptr);
    std::string turtle = text ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return turtle;
}

void Lv2Instance::restoreState(const std::string& turtle)
{
    LilvState* state = lilv_state_new_from_string(lilvWorld.world(), lilvWorld.mapFeature(), turtle.c_str());
    if (!state) throw std::runtime_error("lilv cannot read the state");
    // Control values come back through setPortValue, into the same array the plug-in's ports are
    // connected to.
    lilv_state_restore(state, lilvInstance, setPortValue, this, 0, featureList);
    lilv_state_free(state);
}

// NaN marks a control as not yet shown, so the first cycle reports the controls even where they
// sit at their defaults or at 0.
Lv2PanelBridge::Lv2PanelBridge(Lv2World& world, Lv2Instance& instance, PortEvent portEvent)
    : world(world), instance(instance), portEvent(std::move(portEvent)), shown(18, std::nanf(""))
{}

void Lv2PanelBridge::write(void* controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    auto* self = static_cast<Lv2PanelBridge*>(controller);
    // Protocol 0 is LV2's plain float write. A write that fits neither branch is dropped. As shown
    // is left alone here, a changed value is also echoed to the panel by the next cycle.
    if (protocol == 0 && size == sizeof(float) && port < 18) {
        self->instance.setPort(port, *static_cast<const float*>(buffer));
        self->portWrites.push_back(port);
    } else if (protocol == self->world.map(LV2_ATOM__eventTransfer) && port == kControlPort) {
        self->instance.addAtom(buffer, size);
    }
}

// Runs one block of silence, then reports the atoms first and the control values after them.
void Lv2PanelBridge::cycle(uint32_t frames)
{
    std::vector<float> in(frames), outL(frames), outR(frames);
    instance.run(in.data(), in.data(), outL.data(), outR.data(), frames);
    const uint32_t transfer = world.map(LV2_ATOM__eventTransfer);
    for (const std::vector<uint8_t>& atom : instance.notifications())
        portEvent(kNotifyPort, (uint32_t)atom.size(), transfer, atom.data());
    for (uint32_t p = 0; p < 18; ++p) {
        const float value = instance.port(p);
        // Compares bits, not numbers: a NaN would differ from itself under == and be sent every
        // cycle, while 0 and -0 count as a change here.
        if (std::memcmp(&value, &shown[p], sizeof value) == 0) continue;
        shown[p] = value;
        portEvent(p, sizeof value, 0, &value);
    }
}

} // namespace tyx::test
