/*
 * Joins the delay core to a CLAP host: the C function tables lead through plugin_data to one
 * ClapPlugin, which translates events, audio, state and panel calls. What the core reports during
 * process or flush is collected and sent at the end of that call; what it reports at other times
 * waits in the edit queue for the next one. The host calls init first, then activate, which makes
 * the buffers process depends on. Loading a state or preset mutes the queue and has the host read
 * the values again instead.
 */
#include "ClapPlugin.h"

#include "ClapParameters.h"
#ifdef TYX_CLAP_HAS_EDITOR
#include "ClapEditor.h"
#endif
#include "FactoryBank.h"
#include "ParameterIndex.h"
#include "PresetFiles.h"
#include "Quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tyx::clap {

namespace {

constexpr const char* kPluginId = "net.tyx-auralworks.tyx70";
// No count goes with the list, so the closing nullptr ends it.
constexpr const char* kFeatures[] = {"audio-effect", "delay", "stereo", nullptr};
constexpr size_t kLongestState = 1 << 16; // more than any state: a longer stream is refused unread

// The plug-in whose process or flush call is running on this thread: the
// core's notes made there belong to that call's output list.
thread_local ClapPlugin* speaking = nullptr;

// Marks the call for as long as it lives, so each way out of process or flush clears the mark.
// Being per thread, the mark does not catch a panel edit made on another thread meanwhile: that
// one goes to the queue.
struct Speaking {
    explicit Speaking(ClapPlugin* p) { speaking = p; }
    ~Speaking() { speaking = nullptr; }
};

// A host extension table is used only whole.
template <typename T> const T* hostExtension(const clap_host_t* host, const char* id)
{
    const T* table = static_cast<const T*>(host->get_extension ? host->get_extension(host, id) : nullptr);
    if (!table) return nullptr;
    // Works only for tables made of function pointers alone, which are looked at here as a plain
    // row of pointers. One empty slot refuses the whole table, so whoever holds a table may call
    // any function in it.
    void* slots[sizeof(T) / sizeof(void*)];
    std::memcpy(slots, table, sizeof slots);
    for (void* slot : slots)
        if (!slot) return nullptr;
    return table;
}

bool sameText(const char* a, const char* b) { return a && b && !std::strcmp(a, b); }

} // namespace

const clap_plugin_descriptor_t* ClapPlugin::descriptor()
{
    static const clap_plugin_descriptor_t d = {
        CLAP_VERSION_INIT,
        kPluginId,
        "Tyx70",
        "Tyx-auralworks",
        "https://www.tyx-auralworks.net",
        "",
        "",
        "1.0.0",
        "A stereo delay on a clock of its own",
        kFeatures,
    };
    return &d;
}

// The host owns what it gets: the object lives until the host calls destroy through the table,
// which deletes it. A foreign id gets nullptr.
const clap_plugin_t* ClapPlugin::create(const clap_host_t* host, const char* id)
{
    if (!host || !sameText(id, kPluginId)) return nullptr;
    auto* p = new ClapPlugin(host);
    return &p->plugin;
}

// Only fills the function table; the host itself is not called before init, since CLAP forbids
// using its callbacks while the plug-in is being created.
ClapPlugin::ClapPlugin(const clap_host_t* h) : host(h)
{
    std::memset(&plugin, 0, sizeof plugin);
    plugin.desc = descriptor();
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin_t* p) { return self(p).init(); };
    plugin.destroy = [](const clap_plugin_t* p) { delete &self(p); };
    plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t, uint32_t maxFrames) {
        return self(p).activate(rate, maxFrames);
    };
    plugin.deactivate = [](const clap_plugin_t* p) { self(p).deactivate(); };
    plugin.start_processing = [](const clap_plugin_t*) { return true; };
    plugin.stop_processing = [](const clap_plugin_t*) {};
    plugin.reset = [](const clap_plugin_t* p) { self(p).reset(); };
    plugin.process = [](const clap_plugin_t* p, const clap_process_t* process) { return self(p).process(process); };
    plugin.get_extension = [](const clap_plugin_t* p, const char* id) { return self(p).extension(id); };
    plugin.on_main_thread = [](const clap_plugin_t* p) { self(p).onMainThread(); };
}

// A host may destroy the plug-in with its panel still open. The panel refers to the core, so it
// has to go while the core still exists.
ClapPlugin::~ClapPlugin() { destroyPanel(); }

// Fetches the host's tables, each of which may be missing: the code that uses one tests it first.
// The core gets its host before the first program is chosen.
bool ClapPlugin::init()
{
    hostExtensions.params = hostExtension<clap_host_params_t>(host, CLAP_EXT_PARAMS);
    hostExtensions.state = hostExtension<clap_host_state_t>(host, CLAP_EXT_STATE);
    hostExtensions.log = hostExtension<clap_host_log_t>(host, CLAP_EXT_LOG);
    hostExtensions.tail = hostExtension<clap_host_tail_t>(host, CLAP_EXT_TAIL);
    hostExtensions.presetLoad = hostExtension<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD);
    hostExtensions.timers = hostExtension<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
    hostExtensions.fds = hostExtension<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
    hostExtensions.threads = hostExtension<clap_host_thread_check_t>(host, CLAP_EXT_THREAD_CHECK);
    hostExtensions.gui = hostExtension<clap_host_gui_t>(host, CLAP_EXT_GUI);
    core.setHost(this);
    // As the VST build starts: the default bank where there is a panel,
    // then program 0. The host reads the values it starts with.
#ifdef TYX_CLAP_HAS_EDITOR
    core.loadDefaultBank();
#endif
    core.selectProgram(0);
    // From here on, edits made outside process and flush may enter the queue.
    quiet.store(false);
    return true;
}

bool ClapPlugin::activate(double rate, uint32_t maxFrames)
{
    // Written as !(rate > 0.0) so that NaN fails too. A length of 0 is refused because process
    // takes an empty buffer to mean that activation has not happened.
    if (!(rate > 0.0) || !std::isfinite(rate) || maxFrames == 0) return false;
    sampleRate = rate;
    // The length of this buffer is also the longest part process plays at once.
    silence.assign(maxFrames, 0.0f);
    // Four lanes of maxFrames each: input left and right, then output left and right. With 512
    // frames they start at 0, 512, 1024 and 1536.
    scratch.assign(4 * (size_t)maxFrames, 0.0f);
    core.activate((float)rate);
    return true;
}

void ClapPlugin::deactivate() { core.deactivate(); }

void ClapPlugin::reset() { core.activate((float)sampleRate); } // clears the delay line

// ---- the core's notes ----

void ClapPlugin::beginEdit(int index) { note(ClapEdit::Kind::Begin, index, 0.0); }

void ClapPlugin::performEdit(int index, float value)
{
    // The core speaks in normalised values, the host in its own domain, where stepped parameters
    // are step numbers.
    note(ClapEdit::Kind::Value, index, ClapParameters::hostValue((clap_id)index, value));
}

void ClapPlugin::endEdit(int index) { note(ClapEdit::Kind::End, index, 0.0); }

void ClapPlugin::displayChanged()
{
    // Marking the state is allowed on the main thread only, so this just leaves a flag and asks
    // for a callback there; onMainThread does the marking. The flag is set first, so that the
    // callback finds it.
    dirty.store(true);
    host->request_callback(host);
}

// The panel's new scale (its user's choice, the host's): the host gives the
// window the size it asks for (can_resize is false: only the panel
// changes it).
void ClapPlugin::sizeChanged(int width, int height)
{
    if (width > 0 && height > 0 && hostExtensions.gui && hostExtensions.gui->request_resize)
        hostExtensions.gui->request_resize(host, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void ClapPlugin::onMainThread()
{
    // Reading and clearing in one step keeps a change that arrives meanwhile for the next
    // callback. Several changes before one callback give a single mark.
    if (dirty.exchange(false) && hostExtensions.state) hostExtensions.state->mark_dirty(host);
}

void ClapPlugin::note(ClapEdit::Kind kind, int index, double value)
{
    // A negative index becomes a very large id in the cast and fails the same test.
    if (!ClapParameters::valid((clap_id)index)) return;
    ClapEdit edit;
    edit.kind = kind;
    edit.param = (uint32_t)index;
    edit.value = value;
    // Tested before the mute: a note made inside process still goes out with that call while
    // another thread is loading a state. Such notes skip the queue, whose one writer is the
    // panel's side.
    if (speaking == this) {
        collect(eventTime, 0, edit);
        return;
    }
    // While a state or preset is loading, its values are not edits by a user; the rescan that
    // follows tells the host of them.
    if (quiet.load()) return;
    if (edits.push(edit)) requestFlush();
}

// Never from the audio thread, where the host offers to tell: the queue
// is read at the next process there anyway.
void ClapPlugin::requestFlush() const
{
    if (hostExtensions.threads && hostExtensions.threads->is_audio_thread(host)) return;
    if (hostExtensions.params) hostExtensions.params->request_flush(host);
}

void ClapPlugin::collect(uint32_t time, uint32_t flags, const ClapEdit& edit)
{
    // A full list drops what comes after it; takeQueuedEdits looks for room beforehand, so this
    // does not cost it a queued edit.
    if (outgoingCount == kMaxOutgoing) return;
    // Kept in time order as they come (insertion keeps equal times in order).
    int at = outgoingCount++;
    // Needed because a slice's controller reports come after the core's own notes: with a slice of
    // 512 frames the core's note stands at 511, and a report for frame 100 collected later has to
    // move in front of it.
    while (at > 0 && outgoing[at - 1].time > time) {
        outgoing[at] = outgoing[at - 1];
        --at;
    }
    outgoing[at] = {time, flags, edit};
}

void ClapPlugin::takeQueuedEdits()
{
    ClapEdit edit;
    // Room is tested before the pop, since a popped edit is gone from the queue. What does not fit
    // waits for the next process or flush. These edits have no frame of their own and go out at
    // time 0.
    while (outgoingCount < kMaxOutgoing && edits.pop(edit))
        collect(0, CLAP_EVENT_IS_LIVE, edit);
}

// Empties the list even when the host gave no output list, so that old notes do not turn up in a
// later call.
void ClapPlugin::sendCollected(const clap_output_events_t* out, uint32_t frames)
{
    for (int i = 0; i < outgoingCount; ++i) {
        const Outgoing& o = outgoing[i];
        // Times must lie inside the block: an event given at or past the end counts as frame 512
        // of a 512-frame block and is reported at 511. A flush has no frames, so there it is 0.
        const uint32_t time = frames == 0 ? 0 : std::min(o.time, frames - 1);
        if (o.edit.kind == ClapEdit::Kind::Value) {
            clap_event_param_value_t e;
            // Leaves the cookie null, as it is in the parameter info given to the host.
            std::memset(&e, 0, sizeof e);
            e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, o.flags};
            e.param_id = o.edit.param;
            // -1 is CLAP's wildcard: the value holds for the whole plug-in, not for one note,
            // port, channel or key.
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.value = o.edit.value;
            if (out) out->try_push(out, &e.header);
        } else {
            clap_event_param_gesture_t e;
            const uint16_t type =
                o.edit.kind == ClapEdit::Kind::Begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
            e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, type, o.flags};
            e.param_id = o.edit.param;
            if (out) out->try_push(out, &e.header);
        }
    }
    outgoingCount = 0;
}

// ---- events ----

bool ClapPlugin::translate(const clap_event_header_t* event, Event& out)
{
    // Type numbers have a meaning only within their event space, so the space is checked before
    // the type.
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID) return false;
    out.offset = event->time;
    // The size is checked before the copy, which would otherwise read past a shorter event.
    if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof(clap_event_param_value_t)) {
        clap_event_param_value_t e;
        std::memcpy(&e, event, sizeof e);
        // Dropped here, because normalised would turn a value that is not finite into 0 and so
        // move the parameter.
        if (!ClapParameters::valid(e.param_id) || !std::isfinite(e.value)) return false;
        out.type = Event::Type::Parameter;
        out.number = (int32_t)e.param_id;
        out.value = ClapParameters::normalised(e.param_id, e.value);
        return true;
    }
    // The channel in the low half of the status byte is ignored: b3 07 40 in hex is controller 7
    // with value 64, just as b0 07 40 is.
    if (event->type == CLAP_EVENT_MIDI && event->size >= sizeof(clap_event_midi_t)) {
        clap_event_midi_t e;
        std::memcpy(&e, event, sizeof e);
        // Control changes only; a data byte with its top bit set is damaged:
        // as a controller number it names none, as a value it counts as 0.
        if ((e.data[0] & 0xf0) != 0xb0 || e.data[1] > 0x7f) return false;
        out.type = Event::Type::ControlChange;
        out.number = e.data[1];
        // Stays in MIDI's 0 to 127, unlike a parameter event, whose value is normalised to 0..1;
        // reportControlChange divides by 127 itself.
        out.value = e.data[2] > 0x7f ? 0.0f : (float)e.data[2];
        return true;
    }
    return false;
}

namespace {

// Without a transport the default-built one is returned. Tempo and position are copied in any
// case; their has-flags say whether they mean anything.
Transport transportOf(const clap_event_transport_t* t)
{
    Transport transport;
    if (!t) return transport;
    transport.hasTempo = (t->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0;
    transport.tempo = t->tempo;
    transport.hasPosition = (t->flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0;
    // CLAP counts beats in fixed point: dividing by the factor turns 1.5 times the factor into 1.5
    // beats.
    transport.position = (double)t->song_pos_beats / (double)CLAP_BEATTIME_FACTOR;
    transport.playing = (t->flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    return transport;
}

// Frames from..to of a block.
AudioBlock sliceOf(const AudioBlock& block, uint32_t from, uint32_t to)
{
    // A null right channel means mono and must stay null: an offset added to it would make it look
    // like a real buffer.
    AudioBlock slice = block;
    slice.frames = (int)(to - from);
    slice.inLeft += from;
    if (slice.inRight) slice.inRight += from;
    slice.outLeft += from;
    if (slice.outRight) slice.outRight += from;
    return slice;
}

} // namespace

// The audio of frames from..from+frames: 32-bit buffers as given; 64-bit
// ones, a missing input or output, through the buffers made at activation
// (`frames` is at most their length).
AudioBlock ClapPlugin::audioBlock(const clap_process_t* p, uint32_t from, uint32_t frames)
{
    // The lanes of the work buffer are n frames apart: 0 and n for input, 2n and 3n for output.
    // They are filled from their start for each part, so `from` applies to the host's buffers
    // only.
    float* work = scratch.data();
    const size_t n = silence.size();
    AudioBlock block;
    block.frames = (int)frames;
    // Stands when the host gives no input port, no channel or no samples.
    block.inLeft = silence.data();
    if (p->audio_inputs_count > 0 && p->audio_inputs && p->audio_inputs[0].channel_count > 0) {
        const clap_audio_buffer_t& in = p->audio_inputs[0];
        const bool stereo = in.channel_count > 1;
        if (in.data32) {
            block.inLeft = in.data32[0] + from;
            block.inRight = stereo ? in.data32[1] + from : nullptr;
        } else if (in.data64) {
            for (uint32_t i = 0; i < frames; ++i) {
                work[i] = (float)in.data64[0][from + i];
                if (stereo) work[n + i] = (float)in.data64[1][from + i];
            }
            block.inLeft = work;
            block.inRight = stereo ? work + n : nullptr;
        }
    }
    const clap_audio_buffer_t* out = p->audio_outputs_count > 0 ? p->audio_outputs : nullptr;
    // Set first for a missing or 64-bit output, then replaced when the host has 32-bit buffers. A
    // single output channel leaves the right side null in both cases.
    block.outLeft = work + 2 * n;
    block.outRight = out && out->channel_count == 1 ? nullptr : work + 3 * n;
    if (out && out->data32 && out->channel_count > 0) {
        block.outLeft = out->data32[0] + from;
        block.outRight = out->channel_count > 1 ? out->data32[1] + from : nullptr;
    }
    return block;
}

// 64-bit outputs take the part played into the buffers made at activation.
void ClapPlugin::copyOutDoubles(const clap_process_t* p, const AudioBlock& block, uint32_t from)
{
    const clap_audio_buffer_t* out = p->audio_outputs_count > 0 ? p->audio_outputs : nullptr;
    // Follows the choice made in audioBlock: when 32-bit buffers exist the core has already played
    // into them, and there is nothing to copy.
    if (!out || out->data32 || !out->data64) return;
    for (uint32_t c = 0; c < out->channel_count && c < 2; ++c)
        for (int i = 0; i < block.frames; ++i)
            out->data64[c][from + i] = (c == 0 ? block.outLeft : block.outRight)[i];
}

void ClapPlugin::reportControlChange(uint32_t time, const Event& event)
{
    const int parameter = core.midiMap().parameterOf(event.number);
    if (!ClapParameters::valid((clap_id)parameter)) return;
    ClapEdit edit;
    edit.param = (uint32_t)parameter;
    edit.value = ClapParameters::hostValue(edit.param, event.value / 127.0f);
    // Not for recording: a host that recorded both the controller and the parameter would hold the
    // same move twice.
    collect(time, CLAP_EVENT_DONT_RECORD, edit);
}

// The block in parts of at most the length announced at activation (a
// host may hand over more), each in slices of at most kMaxEvents events
// (one slice unless a host sends more), each event at its offset, each
// part and slice at its own song position.
clap_process_status ClapPlugin::process(const clap_process_t* p)
{
    if (!p) return CLAP_PROCESS_ERROR;
    const uint32_t most = (uint32_t)silence.size();
    const uint32_t frames = most == 0 ? 0 : p->frames_count; // nothing before activation
    // Has to stand before the core is called, so that its notes find this call's list.
    Speaking speak(this);
    // The queued edits only inform the host here; they are not fed to the core.
    takeQueuedEdits();
    const Transport transport = transportOf(p->transport);

    const uint32_t count = p->in_events ? p->in_events->size(p->in_events) : 0;
    uint32_t next = 0;
    uint32_t start = 0;
    // Runs once even for an empty block, so that events can reach the core without audio. For 1200
    // frames and a limit of 512 the parts are 0..512, 512..1024 and 1024..1200.
    do {
        const uint32_t partStart = start;
        // Compared as a difference, since start + most could overflow before the test.
        const uint32_t partEnd = frames - start > most ? start + most : frames;
        const AudioBlock block = audioBlock(p, partStart, partEnd - partStart);
        do {
            int taken = 0;
            uint32_t end = partEnd;
            for (; next < count; ++next) {
                Event e;
                if (!translate(p->in_events->get(p->in_events, next), e)) continue;
                // An event that comes late or out of order is moved up to the slice's start; one
                // beyond the block is held at its end.
                const uint32_t at = std::max(start, std::min(e.offset, frames));
                // `next` stays where it is, so the event is read again by its own part: with parts
                // of 512, one at frame 600 waits for the second part and gets offset 88 there.
                if (at >= partEnd && partEnd < frames) break; // the next part's
                // A full slice ends at the event that found no room. That event is not consumed
                // and opens the next slice at offset 0.
                if (taken == kMaxEvents) {
                    end = at;
                    break;
                }
                e.offset = at - start;
                coreEvents[taken++] = e;
            }
            eventTime = end > 0 ? end - 1 : 0; // the core's own notes come at the slice's end
            // The block's pointers already stand at partStart, so the slice is cut relative to it,
            // while the song position counts from the start of the whole block.
            core.process(sliceOf(block, start - partStart, end - partStart), coreEvents, taken,
                         core.transportAfter(transport, (int)start));
            // Offsets were made relative to the slice; adding start gives the frame in the block
            // again, for example 512 + 88 = 600.
            for (int i = 0; i < taken; ++i)
                if (coreEvents[i].type == Event::Type::ControlChange)
                    reportControlChange(start + coreEvents[i].offset, coreEvents[i]);
            start = end;
        } while (start < partEnd);
        // Has to happen before the next part, which plays into the same work buffers.
        copyOutDoubles(p, block, partStart);
    } while (start < frames);
    sendCollected(p->out_events, frames);
    // Asks to be called again whatever the input, because a delay still sounds after its input has
    // stopped.
    return CLAP_PROCESS_CONTINUE;
}

// ---- parameters ----

bool ClapPlugin::value(clap_id id, double* value) const
{
    if (!ClapParameters::valid(id) || !value) return false;
    *value = ClapParameters::hostValue(id, core.parameter((int)id));
    return true;
}

// Process without audio: event times are ignored, parameters are set in the core directly, and all
// that is reported goes out at time 0. Edits still queued from the panel leave here too, which is
// what requestFlush asks for.
void ClapPlugin::flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
    Speaking speak(this);
    eventTime = 0;
    takeQueuedEdits();
    const uint32_t count = in ? in->size(in) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        Event e;
        if (!translate(in->get(in, i), e)) continue;
        if (e.type == Event::Type::Parameter) {
            core.setParameter(e.number, e.value);
            continue;
        }
        // The cast loses nothing: translate gives whole numbers from 0 to 127 for controllers.
        core.controlChange(e.number, (int)e.value);
        reportControlChange(0, e);
    }
    sendCollected(out, 0);
}

// ---- state and presets ----

bool ClapPlugin::save(const clap_ostream_t* stream) const
{
    if (!stream) return false;
    const std::vector<uint8_t> bytes = core.saveState();
    size_t done = 0;
    // A host may take fewer bytes than offered, so the rest is offered again. A write of 0 counts
    // as failure; going on would loop for good.
    while (done < bytes.size()) {
        const int64_t n = stream->write(stream, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

// Reads to the end of the stream before touching the core, so a read error leaves the current
// sound alone.
bool ClapPlugin::load(const clap_istream_t* stream)
{
    if (!stream) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (;;) {
        const int64_t n = stream->read(stream, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        // Tested after each piece of at most 4096 bytes, so no more than 65536 + 4096 bytes are
        // ever gathered.
        if (bytes.size() > kLongestState) break; // refused below for its size
    }
    quiet.store(true);
    const char* error = core.restoreState(bytes.data(), bytes.size());
    // Unmuted before the error is looked at, so that a failed restore does not leave later edits
    // silent.
    quiet.store(false);
    if (error) {
        log(CLAP_LOG_ERROR, error);
        return false;
    }
    // The mute does not hold back displayChanged, so the restore itself may have set the flag. A
    // callback already asked for then finds nothing to do.
    dirty.store(false); // the host holds this very state: nothing to mark
    if (hostExtensions.params) hostExtensions.params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

// A factory program by its number (the preset's load key) into the current
// program, as loading its preset file does.
bool ClapPlugin::loadPreset(uint32_t kind, const char* location, const char* key)
{
    char* end = nullptr;
    // strtol stops at the first character that is no digit: "12" is accepted, "12x" fails on *end
    // and an empty key on *key. The test of key comes before that of *end because end stays null
    // without a key.
    const long index = key ? std::strtol(key, &end, 10) : -1;
    const bool ours =
        kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && key && *key && !*end && index >= 0 && index < kNumPrograms;
    const char* error = ours ? nullptr : "no such factory program";
    if (ours) {
        ProgramRecord record;
        // Clears the bytes behind the name as well, so the encoded preset holds nothing left over
        // from the stack.
        std::memset(&record, 0, sizeof record);
        std::snprintf(record.name, sizeof record.name, "%s", kFactoryPrograms[index].name);
        std::memcpy(record.values, kFactoryPrograms[index].values, sizeof record.values);
        uint8_t file[kPresetFileSize];
        encodePreset(record, file);
        quiet.store(true);
        // Goes in as the bytes of a preset, so the core treats it as it does any other; it may
        // still refuse, and its text then goes to the host.
        error = core.load(StoreBytes::Preset, file, sizeof file);
        quiet.store(false);
    }
    if (error) {
        if (hostExtensions.presetLoad) hostExtensions.presetLoad->on_error(host, kind, location, key, 0, error);
        return false;
    }
    if (hostExtensions.params) hostExtensions.params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    if (hostExtensions.presetLoad) hostExtensions.presetLoad->loaded(host, kind, location, key);
    return true;
}

// The core's tail in frames; endless as the longest a host takes.
uint32_t ClapPlugin::tail() const
{
    const double frames = core.tailSeconds() * sampleRate;
    // 2.5 seconds at 48000 Hz give 120000 frames. An endless tail is caught by the comparison
    // before the cast, which could not hold it; CLAP reads INT32_MAX as endless.
    return frames >= (double)INT32_MAX ? INT32_MAX : (uint32_t)frames;
}

void ClapPlugin::log(clap_log_severity severity, const char* text) const
{
    if (hostExtensions.log) hostExtensions.log->log(host, severity, text);
}

// ---- extensions ----

const void* ClapPlugin::extension(const char* id) const
{
    // The tables are static and shared by all instances, so a pointer given to the host stays
    // good; the functions find their instance through the plug-in pointer passed to them.
    static const clap_plugin_audio_ports_t audioPorts = {
        [](const clap_plugin_t*, bool) -> uint32_t { return 1; },
        [](const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
            if (index != 0 || !info) return false;
            std::memset(info, 0, sizeof *info);
            info->id = 0;
            std::snprintf(info->name, sizeof info->name, "%s", isInput ? "Stereo in" : "Stereo out");
            info->flags = CLAP_AUDIO_PORT_IS_MAIN;
            info->channel_count = 2;
            info->port_type = CLAP_PORT_STEREO;
            info->in_place_pair = 0; // the port of the same id on the other side
            return true;
        },
    };
    static const clap_plugin_note_ports_t notePorts = {
        [](const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1 : 0; },
        [](const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) {
            if (index != 0 || !isInput || !info) return false;
            std::memset(info, 0, sizeof *info);
            info->id = 0;
            // Plain MIDI only, since controllers reach translate as CLAP_EVENT_MIDI.
            info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
            info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
            std::snprintf(info->name, sizeof info->name, "MIDI in");
            return true;
        },
    };
    static const clap_plugin_params_t params = {
        [](const clap_plugin_t*) { return ClapParameters::kCount; },
        [](const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
            return info && ClapParameters::info(index, *info);
        },
        [](const clap_plugin_t* p, clap_id id, double* value) { return self(p).value(id, value); },
        [](const clap_plugin_t*, clap_id id, double value, char* text, uint32_t size) {
            return ClapParameters::text(id, value, text, size);
        },
        [](const clap_plugin_t*, clap_id id, const char* text, double* value) {
            return value && ClapParameters::parse(id, text, *value);
        },
        [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out) {
            self(p).flush(in, out);
        },
    };
    static const clap_plugin_state_t state = {
        [](const clap_plugin_t* p, const clap_ostream_t* s) { return self(p).save(s); },
        [](const clap_plugin_t* p, const clap_istream_t* s) { return self(p).load(s); },
    };
    static const clap_plugin_latency_t latency = {[](const clap_plugin_t*) -> uint32_t { return 0; }};
    static const clap_plugin_tail_t tail = {[](const clap_plugin_t* p) { return self(p).tail(); }};
    static const clap_plugin_preset_load_t presetLoad = {
        [](const clap_plugin_t* p, uint32_t kind, const char* location, const char* key) {
            return self(p).loadPreset(kind, location, key);
        },
    };
    if (!id) return nullptr;
    if (sameText(id, CLAP_EXT_AUDIO_PORTS)) return &audioPorts;
    if (sameText(id, CLAP_EXT_NOTE_PORTS)) return &notePorts;
    if (sameText(id, CLAP_EXT_PARAMS)) return &params;
    if (sameText(id, CLAP_EXT_STATE)) return &state;
    if (sameText(id, CLAP_EXT_LATENCY)) return &latency;
    if (sameText(id, CLAP_EXT_TAIL)) return &tail;
    // Hosts may ask by the compatibility id as well; both lead to the same table.
    if (sameText(id, CLAP_EXT_PRESET_LOAD) || sameText(id, CLAP_EXT_PRESET_LOAD_COMPAT)) return &presetLoad;
    return guiExtension(id);
}

// ---- the panel ----

#ifdef TYX_CLAP_HAS_EDITOR

const void* ClapPlugin::guiExtension(const char* id) const
{
    static const clap_plugin_gui_t gui = {
        [](const clap_plugin_t*, const char* api, bool floating) { return ClapEditor::supports(api, floating); },
        [](const clap_plugin_t*, const char** api, bool* floating) {
            if (!api || !floating) return false;
            *api = ClapEditor::api();
            *floating = false;
            return true;
        },
        [](const clap_plugin_t* p, const char* api, bool floating) { return self(p).createPanel(api, floating); },
        [](const clap_plugin_t* p) { self(p).destroyPanel(); },
        [](const clap_plugin_t* p, double scale) { return self(p).panel && self(p).panel->setHostScale(scale); },
        [](const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return self(p).panelSize(w, h); },
        [](const clap_plugin_t*) { return false; },
        [](const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
            if (!hints) return false;
            // Zeroed hints say that the window stretches in neither direction, in line with
            // can_resize above.
            std::memset(hints, 0, sizeof *hints);
            return true;
        },
        [](const clap_plugin_t* p, uint32_t* w, uint32_t* h) { return self(p).panelSize(w, h); },
        [](const clap_plugin_t* p, uint32_t w, uint32_t h) {
            // Accepts the size the panel already has and refuses others; the adjusting function
            // before it offers that same size for whatever is asked.
            uint32_t width = 0, height = 0;
            return self(p).panelSize(&width, &height) && w == width && h == height;
        },
        [](const clap_plugin_t* p, const clap_window_t* window) { return self(p).attachPanel(window); },
        [](const clap_plugin_t*, const clap_window_t*) { return false; }, // no floating window
        [](const clap_plugin_t*, const char*) {},
        [](const clap_plugin_t* p) { return self(p).panel != nullptr; },
        [](const clap_plugin_t* p) { return self(p).panel != nullptr; },
    };
    static const clap_plugin_timer_support_t timers = {
        [](const clap_plugin_t* p, clap_id id) {
            // Only the timer registered in attachPanel drives the panel.
            if (id == self(p).panelTimer) self(p).panelIdle();
        },
    };
    static const clap_plugin_posix_fd_support_t fds = {
        [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) {
            if (fd == self(p).panelFd) self(p).panelIdle();
        },
    };
    if (sameText(id, CLAP_EXT_GUI)) return &gui;
    if (sameText(id, CLAP_EXT_TIMER_SUPPORT)) return &timers;
    if (sameText(id, CLAP_EXT_POSIX_FD_SUPPORT)) return &fds;
    return nullptr;
}

// One panel at a time: a second create is refused until destroyPanel has run. Nothing opens yet;
// attachPanel does that once the host gives its window.
bool ClapPlugin::createPanel(const char* api, bool floating)
{
    if (panel || !ClapEditor::supports(api, floating)) return false;
    panel = new ClapEditor(*this, core);
    return true;
}

// Called by the host's gui destroy and again by the destructor, so it must bear finding no panel.
// The timer and the watch are taken back before the delete, or the host could go on watching a
// connection that went with the panel.
void ClapPlugin::destroyPanel()
{
    if (!panel) return;
    if (panelTimer != CLAP_INVALID_ID && hostExtensions.timers)
        hostExtensions.timers->unregister_timer(host, panelTimer);
    if (panelFd >= 0 && hostExtensions.fds) hostExtensions.fds->unregister_fd(host, panelFd);
    panelTimer = CLAP_INVALID_ID;
    panelFd = -1;
    delete panel;
    panel = nullptr;
}

// The panel is built inside the host's window at once (some hosts need it
// there when set_parent returns), then kept going by the host's timer and
// by its watch on the window connection, or by a timer of our own.
bool ClapPlugin::attachPanel(const clap_window_t* window)
{
    // The order matters: attach is tried only on a panel that exists and has no window yet.
    if (!panel || panel->attached() || !panel->attach(window)) return false;
    if (hostExtensions.timers) {
        // The host writes the id, which counts only if registering succeeds. The period is 20
        // milliseconds, about 50 calls a second.
        clap_id id = CLAP_INVALID_ID;
        if (hostExtensions.timers->register_timer(host, 20, &id)) panelTimer = id;
    }
    const int fd = panel->eventFd();
    if (fd >= 0 && hostExtensions.fds && hostExtensions.fds->register_fd(host, fd, CLAP_POSIX_FD_READ)) panelFd = fd;
    // The timer alone decides: a watched connection only wakes the panel when something arrives
    // there, so without the host's timer the panel runs its own.
    if (panelTimer == CLAP_INVALID_ID) panel->runOwnTimer();
    return true;
}

bool ClapPlugin::panelSize(uint32_t* width, uint32_t* height) const
{
    if (!panel || !width || !height) return false;
    *width = panel->width();
    *height = panel->height();
    return true;
}

void ClapPlugin::panelIdle()
{
    if (panel) panel->idle();
}

#else

// Without a panel in the build the host is told of no gui, timer or connection support; the
// destructor still calls destroyPanel, which therefore has to exist.
const void* ClapPlugin::guiExtension(const char*) const { return nullptr; }
void ClapPlugin::destroyPanel() {}

#endif

} // namespace tyx::clap
