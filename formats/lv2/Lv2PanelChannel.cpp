/*
 * Moves requests from the panel to the core and brings the results back. receive passes a message
 * to the worker or calls handle at once; work runs handle on the worker thread and packs its
 * Answer, which workResponse unpacks. Both ways end in take, which queues the answer and marks a
 * status as due, and send then writes the queue, the status and the display after the block.
 * handledNames belongs to whichever thread runs handle, names to the audio thread, and an Answer
 * carries changes from one to the other.
 */
#include "Lv2PanelChannel.h"

#include "PluginCore.h"

#include <lv2/atom/util.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace tyx::lv2 {

namespace {

// On a null, wrongly typed or short atom, out stays as it was. Callers lean on this: a missing
// request number remains 0 and a missing program remains -1.
bool intOf(const LV2_Atom* atom, const Lv2Urids& u, int32_t& out)
{
    if (!atom || atom->type != u.atomInt || atom->size < sizeof(int32_t)) return false;
    out = ((const LV2_Atom_Int*)atom)->body;
    return true;
}

} // namespace

// At 48000 Hz an update is due after 48000 / 30 + 1 = 1601 frames, so with blocks of 512 it goes
// out at the fourth (2048 frames). The core must already hold its bank, since the names are read
// here.
Lv2PanelChannel::Lv2PanelChannel(PluginCore& core, const Lv2Urids& urids, double sampleRate)
    : core(core), urids(urids), framesPerUpdate((uint32_t)(sampleRate / 30.0) + 1)
{
    storeReplaced();
}

void Lv2PanelChannel::readNames(char (&out)[kNumPrograms][CProgram::kNameSize]) const
{
    for (int i = 0; i < kNumPrograms; ++i)
        core.programName(i, out[i]);
}

// A hello only sets flags of the audio thread, so it never goes to the worker; the due status
// gives a new panel its full picture at the next send.
void Lv2PanelChannel::receive(const LV2_Atom_Object* message)
{
    if (message->body.otype == urids.msgHello) {
        listening = true;
        statusDue = true;
        return;
    }
    // atom.size counts the body alone, so the atom's header is added for the worker to get the
    // whole message.
    const uint32_t size = (uint32_t)sizeof(LV2_Atom) + message->atom.size;
    if (worker) {
        worker->schedule_work(worker->handle, size, message);
        return;
    }
    // No worker: done here, between blocks.
    scratch = Answer{};
    handle(message, scratch);
    take(scratch);
}

// The size is checked before the type is read, as a shorter block holds no object header.
LV2_Worker_Status Lv2PanelChannel::work(LV2_Worker_Respond_Function respond, LV2_Worker_Respond_Handle handle,
                                        uint32_t size, const void* data)
{
    if (size < sizeof(LV2_Atom_Object)) return LV2_WORKER_ERR_UNKNOWN;
    const auto* message = static_cast<const LV2_Atom_Object*>(data);
    if (message->atom.type != urids.atomObject && message->atom.type != urids.atomBlank) return LV2_WORKER_ERR_UNKNOWN;
    auto answer = std::make_unique<Answer>(); // the worker may allocate
    this->handle(message, *answer);
    // Without a response take does not run and no status is forced. A change such as arming learn
    // still reaches the panel, because send compares the status with the last one at each update.
    if (!answer->type && !answer->namesChanged) return LV2_WORKER_SUCCESS; // nothing to tell
    const std::vector<uint8_t> packed = pack(*answer);
    return respond(handle, (uint32_t)packed.size(), packed.data());
}

LV2_Worker_Status Lv2PanelChannel::workResponse(uint32_t size, const void* data)
{
    // unpack leaves the names alone when they did not change, so it starts from an empty Answer
    // and not from the previous one.
    scratch = Answer{};
    if (!unpack(static_cast<const uint8_t*>(data), size, scratch)) return LV2_WORKER_ERR_UNKNOWN;
    take(scratch);
    return LV2_WORKER_SUCCESS;
}

// The parts lie end to end without terminator or padding, in the order unpack reads them. The
// refusal "There is no program 99." has 23 characters, so with unchanged names it takes the
// header's 20 bytes plus 23, 43 in all, instead of a whole Answer.
std::vector<uint8_t> Lv2PanelChannel::pack(const Answer& answer)
{
    const AnswerHeader header{answer.type, answer.request, (uint32_t)strnlen(answer.error, sizeof answer.error - 1),
                              answer.size, answer.namesChanged ? 1u : 0u};
    const size_t namesSize = answer.namesChanged ? sizeof answer.names : 0;
    std::vector<uint8_t> out(sizeof header + header.errorSize + header.dataSize + namesSize);
    uint8_t* at = out.data();
    std::memcpy(at, &header, sizeof header);
    at += sizeof header;
    std::memcpy(at, answer.error, header.errorSize);
    at += header.errorSize;
    std::memcpy(at, answer.data, header.dataSize);
    at += header.dataSize;
    std::memcpy(at, answer.names, namesSize);
    return out;
}

bool Lv2PanelChannel::unpack(const uint8_t* bytes, uint32_t size, Answer& out)
{
    AnswerHeader header;
    if (size < sizeof header) return false;
    std::memcpy(&header, bytes, sizeof header);
    // Both lengths are checked against the arrays before anything is copied. An error of the
    // array's full size is refused too, as the terminator added below needs a byte.
    if (header.errorSize >= sizeof out.error || header.dataSize > sizeof out.data) return false;
    const size_t namesSize = header.namesChanged ? sizeof out.names : 0;
    // The total must match exactly, so the copies below stay within the bytes received. Up to here
    // out is untouched.
    if (size != sizeof header + header.errorSize + header.dataSize + namesSize) return false;
    bytes += sizeof header;
    out.type = header.type;
    out.request = header.request;
    std::memcpy(out.error, bytes, header.errorSize);
    out.error[header.errorSize] = 0;
    bytes += header.errorSize;
    out.size = header.dataSize;
    std::memcpy(out.data, bytes, header.dataSize);
    bytes += header.dataSize;
    out.namesChanged = header.namesChanged != 0;
    if (out.namesChanged) std::memcpy(out.names, bytes, sizeof out.names);
    return true;
}

// The names after the request, if they changed, and its answer (if any) to send.
void Lv2PanelChannel::take(const Answer& answer)
{
    if (answer.namesChanged) std::memcpy(names, answer.names, sizeof names);
    // Set even when the record would be equal to the last one: selecting the program that is
    // already current still gets its status.
    statusDue = true;
    // The queue holds four answers until send empties it, which it does only once a panel listens.
    // A further answer is dropped, but its names and the due status still count.
    if (answer.type && answerCount < kMaxAnswers) answers[answerCount++] = answer;
}

// Does one request on the core, on the worker thread or in run. A message of unknown type, or one
// whose needed fields are missing or of another type, matches no branch and leaves answer.type at
// 0. The names are compared after every message, whichever branch ran.
void Lv2PanelChannel::handle(const LV2_Atom_Object* message, Answer& answer)
{
    const LV2_Atom *index = nullptr, *name = nullptr, *value = nullptr, *kind = nullptr, *data = nullptr;
    const LV2_Atom* request = nullptr;
    // Keys the message lacks leave their pointers null, which the branches and intOf test for; the
    // final 0 ends the list.
    lv2_atom_object_get(message, urids.keyIndex, &index, urids.keyName, &name, urids.keyValue, &value, urids.keyKind,
                        &kind, urids.keyData, &data, urids.keyRequest, &request, 0);
    const LV2_URID type = message->body.otype;
    int32_t number = 0;
    if (type == urids.msgSelect && intOf(index, urids, number)) {
        // Answered, so that the panel knows which status shows the program.
        answer.type = urids.msgLoaded;
        intOf(request, urids, answer.request);
        if (number >= 0 && number < kNumPrograms)
            core.selectProgram(number);
        else
            std::snprintf(answer.error, sizeof answer.error, "There is no program %d.", (int)number);
    } else if (type == urids.msgRename && name && name->type == urids.atomString && name->size > 0) {
        // The buffer starts zeroed and at most kNameSize - 1 bytes are copied, so a longer name is
        // cut and still ends in a zero.
        char text[CProgram::kNameSize] = {};
        std::memcpy(text, LV2_ATOM_BODY_CONST(name), name->size < sizeof text ? name->size : sizeof text - 1);
        core.renameCurrentProgram(text);
    } else if (type == urids.msgTempo && value && value->type == urids.atomFloat) {
        core.setTempo(((const LV2_Atom_Float*)value)->body);
    } else if (type == urids.msgLearn && intOf(value, urids, number)) {
        // Any number but 0 arms, 0 ends; unlearn works the same way.
        number ? core.armLearn() : core.endLearn();
    } else if (type == urids.msgUnlearn && intOf(value, urids, number)) {
        number ? core.armUnlearn() : core.endUnlearn();
    } else if (type == urids.msgStoreMidi) {
        core.storeMidiSettings();
    } else if (type == urids.msgLoad && intOf(kind, urids, number) && data && data->type == urids.atomChunk) {
        answer.type = urids.msgLoaded;
        intOf(request, urids, answer.request);
        int32_t program = -1;
        const auto* bytes = (const uint8_t*)LV2_ATOM_BODY_CONST(data);
        const char* error = "This kind of file cannot be loaded.";
        // A preset without a program index falls through to the general load below. A kind outside
        // the range reaches neither call and keeps the error text set above.
        if (number == (int)StoreBytes::Preset && intOf(index, urids, program))
            error = core.loadPreset(program, bytes, data->size); // a preset of a program named by the panel
        else if (number >= 0 && number <= (int)StoreBytes::State)
            error = core.load((StoreBytes)number, bytes, data->size);
        // A null error means success: the answer then goes out with an empty text.
        if (error) std::snprintf(answer.error, sizeof answer.error, "%s", error);
    } else if (type == urids.msgFetch && intOf(kind, urids, number)) {
        answer.type = urids.msgBytes;
        intOf(request, urids, answer.request);
        int32_t program = -1;
        fetch(number, intOf(index, urids, program) ? program : -1, answer);
    }
    // Compared with handledNames and not with names, which the audio thread may be reading or
    // writing meanwhile. Updating the copy here makes each change travel once.
    readNames(answer.names);
    answer.namesChanged = std::memcmp(answer.names, handledNames, sizeof handledNames) != 0;
    if (answer.namesChanged) std::memcpy(handledNames, answer.names, sizeof handledNames);
}

// The caller has already set the answer's type, so each early return still sends an answer, with
// size 0. A preset with a negative program comes from core.bytes instead of presetBytes.
void Lv2PanelChannel::fetch(int kind, int program, Answer& answer)
{
    if (kind != (int)StoreBytes::Bank && kind != (int)StoreBytes::Preset && kind != (int)StoreBytes::MidiSettings)
        return; // an empty answer: nothing to save
    const std::vector<uint8_t> bytes =
        kind == (int)StoreBytes::Preset && program >= 0 ? core.presetBytes(program) : core.bytes((StoreBytes)kind);
    // Bytes that do not fit the answer are left out whole, never cut.
    if (bytes.size() > sizeof answer.data) return;
    std::memcpy(answer.data, bytes.data(), bytes.size());
    answer.size = (uint32_t)bytes.size();
}

// The names come from the audio thread's own copy, as the worker may be changing the core's; the
// other values are asked of the core at each call.
StatusRecord Lv2PanelChannel::status() const
{
    StatusRecord record;
    record.current = core.currentProgram();
    std::memcpy(record.names, names, sizeof names);
    for (int p = 0; p < kNumSoundParameters; ++p) {
        record.values[p] = core.parameter(p);
        record.controllers[p] = core.controllerOf(p);
    }
    record.learnFlags = (core.learnArmed() ? kLearnFlag : 0) | (core.unlearnArmed() ? kUnlearnFlag : 0);
    return record;
}

void Lv2PanelChannel::send(uint32_t frames)
{
    if (!notify) return;
    // Must be read before the sequence head is written, which overwrites this same field.
    const uint32_t capacity = notify->atom.size; // the host's room, as it connected the port
    LV2_Atom_Forge forge{};                      // the types it writes set here: no map is needed
    forge.Sequence = urids.atomSequence;
    forge.Object = urids.atomObject;
    forge.Int = urids.atomInt;
    forge.Float = urids.atomFloat;
    forge.Chunk = urids.atomChunk;
    forge.String = urids.atomString;
    // The capacity counts the bytes after the atom's header, so the header's size is added again.
    lv2_atom_forge_set_buffer(&forge, (uint8_t*)notify, sizeof(LV2_Atom) + capacity);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    // Until a panel says hello the port still gets a valid, empty sequence.
    if (listening) {
        // Answers go ahead of the status, so the panel reads the answer to a select first and then
        // the status that shows its result.
        for (int i = 0; i < answerCount; ++i)
            writeAnswer(forge, answers[i]);
        answerCount = 0;
        framesSinceUpdate += frames;
        if (framesSinceUpdate >= framesPerUpdate || statusDue) {
            const StatusRecord record = status();
            // The status goes out only when forced or changed, while the display below goes with
            // every update.
            if (statusDue || std::memcmp(&record, &lastStatus, sizeof record) != 0) writeStatus(forge, record);
            writeDisplay(forge);
            framesSinceUpdate = 0;
            statusDue = false;
        }
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

// The arrays travel as raw chunks in StatusRecord's layout, so the reader must use the same sizes
// and element types.
void Lv2PanelChannel::writeStatus(LV2_Atom_Forge& forge, const StatusRecord& record)
{
    LV2_Atom_Forge_Frame object;
    if (!lv2_atom_forge_frame_time(&forge, 0) || !lv2_atom_forge_object(&forge, &object, 0, urids.msgStatus)) return;
    lv2_atom_forge_key(&forge, urids.keyIndex);
    lv2_atom_forge_int(&forge, record.current);
    lv2_atom_forge_key(&forge, urids.keyNames);
    // This writes only the chunk's header; the write that follows adds the body and pads it to the
    // 8 bytes atoms are aligned to.
    lv2_atom_forge_atom(&forge, sizeof record.names, urids.atomChunk);
    lv2_atom_forge_write(&forge, record.names, sizeof record.names);
    lv2_atom_forge_key(&forge, urids.keyValues);
    lv2_atom_forge_atom(&forge, sizeof record.values, urids.atomChunk);
    lv2_atom_forge_write(&forge, record.values, sizeof record.values);
    lv2_atom_forge_key(&forge, urids.keyBindings);
    lv2_atom_forge_atom(&forge, sizeof record.controllers, urids.atomChunk);
    lv2_atom_forge_write(&forge, record.controllers, sizeof record.controllers);
    lv2_atom_forge_key(&forge, urids.keyValue);
    // If this write fails, lastStatus keeps the older record, so a changed status still differs at
    // the next update and is tried again.
    if (lv2_atom_forge_int(&forge, record.learnFlags)) lastStatus = record; // it fitted: sent
    lv2_atom_forge_pop(&forge, &object);
}

// Nothing is remembered of what was sent: a display that does not fit is simply replaced by the
// next one. The tempo comes from the core itself, not from its display state.
void Lv2PanelChannel::writeDisplay(LV2_Atom_Forge& forge)
{
    const DisplayState state = core.displayState();
    DisplayRecord record;
    record.oscPhase = state.oscPhase;
    record.level = state.level;
    record.currentDelayMs = state.currentDelayMs;
    record.nominalDelayMs = state.nominalDelayMs;
    record.tick = state.tick ? 1 : 0;
    record.tempo = core.tempo();
    LV2_Atom_Forge_Frame object;
    if (!lv2_atom_forge_frame_time(&forge, 0) || !lv2_atom_forge_object(&forge, &object, 0, urids.msgDisplay)) return;
    lv2_atom_forge_key(&forge, urids.keyData);
    lv2_atom_forge_atom(&forge, sizeof record, urids.atomChunk);
    lv2_atom_forge_write(&forge, &record, sizeof record);
    lv2_atom_forge_pop(&forge, &object);
}

void Lv2PanelChannel::writeAnswer(LV2_Atom_Forge& forge, const Answer& answer)
{
    LV2_Atom_Forge_Frame object;
    if (!lv2_atom_forge_frame_time(&forge, 0) || !lv2_atom_forge_object(&forge, &object, 0, answer.type)) return;
    lv2_atom_forge_key(&forge, urids.keyRequest);
    lv2_atom_forge_int(&forge, answer.request);
    // The error key is present only on failure, so a loaded answer without it means success.
    if (answer.type == urids.msgLoaded && answer.error[0]) {
        lv2_atom_forge_key(&forge, urids.keyError);
        lv2_atom_forge_string(&forge, answer.error, (uint32_t)std::strlen(answer.error));
    } else if (answer.type == urids.msgBytes) {
        lv2_atom_forge_key(&forge, urids.keyData);
        lv2_atom_forge_atom(&forge, answer.size, urids.atomChunk);
        lv2_atom_forge_write(&forge, answer.data, answer.size);
    }
    lv2_atom_forge_pop(&forge, &object);
}

} // namespace tyx::lv2
