/*
 * Turns the panel's calls into port writes and atom messages, and answers its reads from cached
 * copies of what came back. Outgoing messages are built in a Message and sent by post, while sound
 * parameters go through writePort. Incoming atoms reach received, which hands them to takeStatus,
 * takeAnswer or the display record. Each fetch or load takes an id from nextRequest and leaves its
 * callback in a map until the answer with that id comes. A load answered without an error sets
 * portsFollowProgram, and the next whole status then writes its values into the host's ports.
 */
#include "Lv2RemoteLink.h"

#include "EditorListener.h"
#include "Lv2PortMap.h"
#include "Quantiser.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tyx::lv2 {

namespace {

// One message object, forged into a buffer of its own.
class Message {
public:
    // The buffer keeps this size, so whatever goes beyond 256 bytes of headers and small
    // properties must be announced in extra. The forge holds raw pointers to buffer and frame, so
    // a Message must not be copied or moved.
    Message(const Lv2Urids& u, LV2_URID type, uint32_t extra = 0) : buffer(256 + extra)
    {
        forge.Object = u.atomObject;
        forge.Int = u.atomInt;
        forge.Float = u.atomFloat;
        forge.Chunk = u.atomChunk;
        forge.String = u.atomString;
        lv2_atom_forge_set_buffer(&forge, buffer.data(), buffer.size());
        lv2_atom_forge_object(&forge, &frame, 0, type);
    }
    Message& integer(LV2_URID key, int32_t value)
    {
        lv2_atom_forge_key(&forge, key);
        lv2_atom_forge_int(&forge, value);
        return *this;
    }
    Message& real(LV2_URID key, float value)
    {
        lv2_atom_forge_key(&forge, key);
        lv2_atom_forge_float(&forge, value);
        return *this;
    }
    Message& text(LV2_URID key, const char* value)
    {
        lv2_atom_forge_key(&forge, key);
        lv2_atom_forge_string(&forge, value, (uint32_t)std::strlen(value));
        return *this;
    }
    Message& chunk(LV2_URID key, const uint8_t* data, uint32_t size)
    {
        lv2_atom_forge_key(&forge, key);
        lv2_atom_forge_atom(&forge, size, forge.Chunk);
        lv2_atom_forge_write(&forge, data, size);
        return *this;
    }
    // Closes the object, so it is called once and last. The pointer leads into buffer and lasts as
    // long as the Message.
    const LV2_Atom* atom()
    {
        lv2_atom_forge_pop(&forge, &frame);
        return reinterpret_cast<const LV2_Atom*>(buffer.data());
    }

private:
    std::vector<uint8_t> buffer;
    LV2_Atom_Forge forge{}; // the types it writes set in the constructor: no map is needed
    LV2_Atom_Forge_Frame frame;
};

// Takes a record as raw bytes, so T must be trivially copyable and have the same layout on both
// sides. Another size is refused and out stays as it was.
template <typename T> bool chunkInto(const LV2_Atom* atom, const Lv2Urids& u, T& out)
{
    if (!atom || atom->type != u.atomChunk || atom->size != sizeof out) return false;
    std::memcpy(&out, LV2_ATOM_BODY_CONST(atom), sizeof out);
    return true;
}

bool intOf(const LV2_Atom* atom, const Lv2Urids& u, int32_t& out)
{
    if (!atom || atom->type != u.atomInt || atom->size < sizeof(int32_t)) return false;
    out = ((const LV2_Atom_Int*)atom)->body;
    return true;
}

// Into the plug-in's control sequence.
void post(const Lv2RemoteLink::Write& write, const Lv2Urids& u, const LV2_Atom* atom)
{
    write(kControlIn, (uint32_t)sizeof(LV2_Atom) + atom->size, u.atomEventTransfer, atom);
}

} // namespace

Lv2RemoteLink::Lv2RemoteLink(const Lv2Urids& urids, Write write) : urids(urids), write(std::move(write))
{
    // NaN stands for a port not seen yet; portChanged tests for it with isnan, because NaN
    // compares unequal to everything.
    for (float& port : ports)
        port = std::nanf("");
}

void Lv2RemoteLink::hello()
{
    Message m(urids, urids.msgHello);
    post(write, urids, m.atom());
}

void Lv2RemoteLink::portChanged(uint32_t port, float value)
{
    if (port >= (uint32_t)kNumSoundParameters) return;
    // The first value seen is the host's as the panel opens, which may be
    // older than the plug-in's (a controller moved it): the status tells.
    const bool moved = !std::isnan(ports[port]) && ports[port] != value;
    // Kept even when nothing else follows, as the base for the next comparison: a first 0.3 is
    // only stored, a second 0.3 is no move, a 0.5 after it is. writePort stores here too, so the
    // host's echo of the panel's own write ends at the next line.
    ports[port] = value;
    if (!moved) return;
    const int p = (int)port;
    const float v = toParameterValue(p, value);
    // Compared in port units, through the same conversion writePort uses, so that a value written
    // from here compares equal when it returns.
    if (std::isnan(v) || toPortValue(p, status.values[p]) == value) return; // NaN, or what is shown already
    // The host moved its port: the plug-in takes it at its next block. The
    // clock's delay stays shown while the clock (or repeat) holds it.
    const bool held = status.values[kDlyClk] >= 0.5f || status.values[kRptInf] >= 0.5f;
    if (p == kDlyTime && held) return;
    status.values[p] = isSwitchParameter(p) ? (v >= 0.5f ? 1.0f : 0.0f) : v;
    if (editor) editor->parameterChanged(p, status.values[p]);
}

void Lv2RemoteLink::received(const LV2_Atom* atom)
{
    if (!atom || (atom->type != urids.atomObject && atom->type != urids.atomBlank)) return;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    const LV2_URID type = object->body.otype;
    if (type == urids.msgStatus) {
        takeStatus(object);
    } else if (type == urids.msgDisplay) {
        const LV2_Atom* data = nullptr;
        lv2_atom_object_get(object, urids.keyData, &data, 0);
        displayKnown = chunkInto(data, urids, display) || displayKnown;
    } else if (type == urids.msgLoaded || type == urids.msgBytes) {
        takeAnswer(object);
    }
}

void Lv2RemoteLink::takeStatus(const LV2_Atom_Object* object)
{
    const LV2_Atom *index = nullptr, *names = nullptr, *values = nullptr, *bindings = nullptr, *flags = nullptr;
    lv2_atom_object_get(object, urids.keyIndex, &index, urids.keyNames, &names, urids.keyValues, &values,
                        urids.keyBindings, &bindings, urids.keyValue, &flags, 0);
    StatusRecord next;
    if (!intOf(index, urids, next.current) || !chunkInto(names, urids, next.names) ||
        !chunkInto(values, urids, next.values) || !chunkInto(bindings, urids, next.controllers) ||
        !intOf(flags, urids, next.learnFlags))
        return; // not a whole status: the last one stands
    for (auto& name : next.names)
        name[CProgram::kNameSize - 1] = 0;
    // Replaced before the editor is called, so that its reads through the link give the new
    // values; the copy serves the comparisons below.
    const StatusRecord before = status;
    status = next;
    const bool first = !statusKnown;
    statusKnown = true;
    if (portsFollowProgram) {
        // Good for one status: later ones, such as those after a controller moved a value, must
        // not write to the host's ports.
        portsFollowProgram = false;
        for (int p = 0; p < kNumSoundParameters; ++p)
            writePort(p, status.values[p]);
    }
    if (!editor) return;
    if (first || before.current != next.current || std::memcmp(before.names, next.names, sizeof next.names) != 0)
        editor->programsChanged();
    for (int p = 0; p < kNumSoundParameters; ++p)
        if (first || before.values[p] != next.values[p]) editor->parameterChanged(p, next.values[p]);
    // Only the change from set to clear counts. When the panel ends learn itself, sendSwitch has
    // cleared the bit already, so a status that agrees brings no learnEnded.
    if ((before.learnFlags & kLearnFlag) && !(next.learnFlags & kLearnFlag)) editor->learnEnded();
    if ((before.learnFlags & kUnlearnFlag) && !(next.learnFlags & kUnlearnFlag)) editor->unlearnEnded();
}

void Lv2RemoteLink::takeAnswer(const LV2_Atom_Object* object)
{
    const LV2_Atom *request = nullptr, *error = nullptr, *data = nullptr;
    lv2_atom_object_get(object, urids.keyRequest, &request, urids.keyError, &error, urids.keyData, &data, 0);
    int32_t id = 0;
    if (!intOf(request, urids, id)) return;
    if (object->body.otype == urids.msgLoaded) {
        auto it = pendingLoads.find(id);
        if (it == pendingLoads.end()) return;
        // Taken out of the map before it is called, so that it runs once and may itself start
        // another load.
        LoadDone done = std::move(it->second);
        pendingLoads.erase(it);
        std::string message;
        // strnlen bounds the text by the atom's size, in case the terminator is absent. A missing,
        // empty or non-string error counts as success.
        if (error && error->type == urids.atomString)
            message.assign((const char*)LV2_ATOM_BODY_CONST(error),
                           strnlen((const char*)LV2_ATOM_BODY_CONST(error), error->size));
        if (message.empty()) portsFollowProgram = true; // the plug-in applied a program: its values follow
        if (done) done(message.empty() ? nullptr : message.c_str());
    } else {
        auto it = pendingFetches.find(id);
        if (it == pendingFetches.end()) return;
        BytesReady ready = std::move(it->second);
        pendingFetches.erase(it);
        // Stays empty when the answer has no chunk; the callback still runs, so the caller learns
        // that the request is over.
        std::vector<uint8_t> bytes;
        if (data && data->type == urids.atomChunk) {
            const auto* body = static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(data));
            bytes.assign(body, body + data->size);
        }
        if (ready) ready(std::move(bytes));
    }
}

float Lv2RemoteLink::parameter(int index) const
{
    return index >= 0 && index < kNumSoundParameters ? status.values[index] : 0.0f;
}

// The caller checks the index. Protocol 0 marks a plain float rather than an atom.
void Lv2RemoteLink::writePort(int index, float value)
{
    const float port = toPortValue(index, value);
    ports[index] = port;
    write((uint32_t)index, sizeof port, 0, &port);
}

void Lv2RemoteLink::editParameter(int index, float value)
{
    // NaN has to go before the clamp, whose comparisons are both false for it and would let it
    // through. After that 1.2 becomes 1 and -0.1 becomes 0.
    if (index < 0 || index >= kNumSoundParameters || !std::isfinite(value)) return;
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    status.values[index] = isSwitchParameter(index) ? (isSwitchOn(clamped) ? 1.0f : 0.0f) : clamped;
    writePort(index, clamped);
}

void Lv2RemoteLink::editParameterWithGesture(int index, float value)
{
    // Tested here as well, so that a refused value does not give the host a gesture with no write
    // in it.
    if (!std::isfinite(value)) return;
    touchPort(index, true);
    editParameter(index, value);
    touchPort(index, false);
}

void Lv2RemoteLink::touchPort(int index, bool grabbed)
{
    if (touch && index >= 0 && index < kNumSoundParameters) touch((uint32_t)index, grabbed);
}

// Leaves display.tempo alone: tempo() gives the new value once a display record brings it.
void Lv2RemoteLink::setTempo(float x)
{
    Message m(urids, urids.msgTempo);
    post(write, urids, m.real(urids.keyValue, x).atom());
}

// Reading uses up the level and the tick: with a level of 0.8, a second call before the next
// display message gives 0, while phase and delays stay.
DisplayState Lv2RemoteLink::displayState()
{
    DisplayState state;
    state.oscPhase = display.oscPhase;
    state.level = display.level;
    state.currentDelayMs = display.currentDelayMs;
    state.nominalDelayMs = display.nominalDelayMs;
    state.tick = display.tick != 0;
    display.level = 0.0f; // a peak is shown once
    display.tick = 0;
    return state;
}

void Lv2RemoteLink::programName(int index, char* name) const
{
    if (index < 0 || index >= kNumPrograms) {
        name[0] = 0;
        return;
    }
    std::memcpy(name, status.names[index], CProgram::kNameSize);
}

void Lv2RemoteLink::selectProgram(int index)
{
    if (index < 0 || index >= kNumPrograms) return;
    // Shown at once; the plug-in's status confirms it and brings the values.
    status.current = index;
    const int32_t id = nextRequest++;
    // Without this entry takeAnswer would drop the answer as unknown, and the host's ports would
    // not follow the program.
    pendingLoads[id] = nullptr; // the answer says the program is applied
    Message m(urids, urids.msgSelect);
    post(write, urids, m.integer(urids.keyIndex, index).integer(urids.keyRequest, id).atom());
}

void Lv2RemoteLink::renameCurrentProgram(const char* name)
{
    if (!name) return;
    // Cut to kNameSize - 1 characters and terminated; the message sends this copy, so the plug-in
    // gets the name that is shown.
    std::snprintf(status.names[status.current], CProgram::kNameSize, "%s", name);
    Message m(urids, urids.msgRename);
    post(write, urids, m.text(urids.keyName, status.names[status.current]).atom());
}

void Lv2RemoteLink::fetchBytes(StoreBytes kind, BytesReady ready) { fetch(kind, -1, std::move(ready)); }

void Lv2RemoteLink::fetchPresetBytes(int index, BytesReady ready)
{
    fetch(StoreBytes::Preset, index, std::move(ready));
}

void Lv2RemoteLink::loadBytes(StoreBytes kind, const uint8_t* data, size_t size, LoadDone done)
{
    load(kind, -1, data, size, std::move(done));
}

void Lv2RemoteLink::loadPresetBytes(int index, const uint8_t* data, size_t size, LoadDone done)
{
    load(StoreBytes::Preset, index, data, size, std::move(done));
}

void Lv2RemoteLink::fetch(StoreBytes kind, int index, BytesReady ready)
{
    const int32_t id = nextRequest++;
    // Stored before the message goes out, so that an answer finds it however soon it comes.
    pendingFetches[id] = std::move(ready);
    Message m(urids, urids.msgFetch);
    m.integer(urids.keyKind, (int32_t)kind).integer(urids.keyRequest, id);
    if (index >= 0) m.integer(urids.keyIndex, index);
    post(write, urids, m.atom());
}

void Lv2RemoteLink::load(StoreBytes kind, int index, const uint8_t* data, size_t size, LoadDone done)
{
    // Refused before the size is narrowed to 32 bits and before an id is used; done then runs
    // inside this call.
    if (size > kMaxFileBytes) {
        if (done) done("The file is too large.");
        return;
    }
    const int32_t id = nextRequest++;
    pendingLoads[id] = std::move(done);
    // The data's size comes on top of the 256 bytes, which also cover the chunk's padding: a file
    // of 1637 bytes gets a buffer of 1893.
    Message m(urids, urids.msgLoad, (uint32_t)size);
    m.integer(urids.keyKind, (int32_t)kind).integer(urids.keyRequest, id);
    if (index >= 0) m.integer(urids.keyIndex, index);
    post(write, urids, m.chunk(urids.keyData, data, (uint32_t)size).atom());
}

int Lv2RemoteLink::controllerOf(int index) const
{
    return index >= 0 && index < kNumSoundParameters ? status.controllers[index] : 999;
}

void Lv2RemoteLink::sendSwitch(LV2_URID type, bool on, int32_t flag)
{
    // Changed at once, so learnArmed and unlearnArmed answer without waiting; the other flag's bit
    // stays, and the next whole status replaces both.
    status.learnFlags = on ? (status.learnFlags | flag) : (status.learnFlags & ~flag);
    Message m(urids, type);
    post(write, urids, m.integer(urids.keyValue, on ? 1 : 0).atom());
}

void Lv2RemoteLink::storeMidiSettings()
{
    Message m(urids, urids.msgStoreMidi);
    post(write, urids, m.atom());
}

} // namespace tyx::lv2
