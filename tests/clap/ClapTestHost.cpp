/*
 * Loads a CLAP plugin from a shared object and drives it the way a host would, keeping what the
 * plugin sends back so that tests can inspect it. The library object supplies the factory, an
 * instance creates one plugin from it, and the host object answers that plugin's callbacks. Events
 * go in through a list that owns copies of them and come out as flattened records. The C callbacks
 * find their C++ object through ctx or host_data, so these objects must not move while the plugin
 * holds them. Library and host must both outlive the instance, whose destructor still calls into
 * the plugin.
 */
#include "ClapTestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace tyx::test {

// ---- library ----

ClapLibrary::ClapLibrary(const char* path)
{
    // RTLD_NOW makes unresolved symbols fail here, with a message, rather than at the first call
    // into the plugin. RTLD_LOCAL keeps its symbols from satisfying those of libraries loaded
    // later.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and assigning null to a std::string is undefined, hence the
        // fallback text.
        const char* e = dlerror();
        error = e ? e : "dlopen failed";
        return;
    }
    entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
    if (!entry) {
        error = "no clap_entry";
        return;
    }
    initialised = entry->init(path);
    if (!initialised) error = "clap_entry.init failed";
}

// Undoes only the stages that were reached: deinit runs only after a successful init, and before
// dlclose, because its code lives in the library. Pointers obtained from the factory are dead
// afterwards.
ClapLibrary::~ClapLibrary()
{
    if (initialised) entry->deinit();
    if (library) dlclose(library);
}

const clap_plugin_factory_t* ClapLibrary::factory() const
{
    return static_cast<const clap_plugin_factory_t*>(rawFactory(CLAP_PLUGIN_FACTORY_ID));
}

const void* ClapLibrary::rawFactory(const char* id) const { return loaded() ? entry->get_factory(id) : nullptr; }

// ---- input events ----

ClapEventList::ClapEventList()
{
    // The static callbacks get back to this object through ctx, so its address must stay the same
    // for as long as the plugin can use the list.
    input.ctx = this;
    input.size = &ClapEventList::sizeOf;
    input.get = &ClapEventList::get;
}

// Stores the event as raw bytes in 64-bit words, which gives the 8-byte alignment that events with
// doubles or pointers need. The size rounds up: 20 bytes become (20 + 7) / 8 = 3 words. Events are
// kept in the order added, and CLAP expects them sorted by time, so callers must add them in
// ascending time.
template <typename E> void ClapEventList::add(const E& event)
{
    std::vector<uint64_t> copy((sizeof(E) + 7) / 8);
    std::memcpy(copy.data(), &event, sizeof(E));
    events.push_back(std::move(copy));
}

namespace {
// size must be that of the whole event, not just the header, since receivers use it to know how
// much data follows.
clap_event_header_t header(uint32_t size, uint32_t time, uint16_t type, uint16_t space = 0)
{
    clap_event_header_t h;
    h.size = size;
    h.time = time;
    h.space_id = space;
    h.type = type;
    h.flags = 0;
    return h;
}
} // namespace

// The cookie is passed through untouched. A space other than the default 0, the core space, gives
// an event with the layout of a parameter change that a plugin should not treat as one.
void ClapEventList::paramValue(uint32_t time, clap_id id, double value, void* cookie, uint16_t space)
{
    clap_event_param_value_t e;
    std::memset(&e, 0, sizeof e);
    e.header = header(sizeof e, time, CLAP_EVENT_PARAM_VALUE, space);
    e.param_id = id;
    e.cookie = cookie;
    // In CLAP, -1 is the wildcard for note, channel and key, so the change addresses no particular
    // voice.
    e.note_id = -1;
    e.port_index = 0; // as Qtractor sends a global change
    e.channel = -1;
    e.key = -1;
    e.value = value;
    add(e);
}

void ClapEventList::paramMod(uint32_t time, clap_id id, double amount)
{
    clap_event_param_mod_t e;
    std::memset(&e, 0, sizeof e);
    e.header = header(sizeof e, time, CLAP_EVENT_PARAM_MOD);
    e.param_id = id;
    e.note_id = -1;
    // Here the port is a wildcard too, unlike in paramValue, which sends port 0.
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.amount = amount;
    add(e);
}

void ClapEventList::midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port)
{
    clap_event_midi_t e;
    std::memset(&e, 0, sizeof e);
    e.header = header(sizeof e, time, CLAP_EVENT_MIDI);
    e.port_index = port;
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
    add(e);
}

// Port and channel stay 0 from the memset; only the note id is left unspecified, as -1.
void ClapEventList::noteOn(uint32_t time, int16_t key)
{
    clap_event_note_t e;
    std::memset(&e, 0, sizeof e);
    e.header = header(sizeof e, time, CLAP_EVENT_NOTE_ON);
    e.note_id = -1;
    e.key = key;
    e.velocity = 1.0;
    add(e);
}

void ClapEventList::transport(uint32_t time, double tempo)
{
    clap_event_transport_t e;
    std::memset(&e, 0, sizeof e);
    e.header = header(sizeof e, time, CLAP_EVENT_TRANSPORT);
    // The flags tell the plugin which fields are valid. Only the tempo is, so beat position, time
    // signature and play state must not be read from this event.
    e.flags = CLAP_TRANSPORT_HAS_TEMPO;
    e.tempo = tempo;
    add(e);
}

uint32_t ClapEventList::sizeOf(const clap_input_events_t* list)
{
    return (uint32_t) static_cast<ClapEventList*>(list->ctx)->events.size();
}

// The pointer leads into the event's own heap block, which adding more events does not move. An
// index equal to the size already yields null.
const clap_event_header_t* ClapEventList::get(const clap_input_events_t* list, uint32_t index)
{
    auto& events = static_cast<ClapEventList*>(list->ctx)->events;
    if (index >= events.size()) return nullptr;
    return reinterpret_cast<const clap_event_header_t*>(events[index].data());
}

// ---- output events ----

ClapOutputList::ClapOutputList()
{
    output.ctx = this;
    output.try_push = &ClapOutputList::push;
}

// The event belongs to the plugin and need not outlive this call, so the needed fields are copied
// out. Parameter id and value are read only for core-space events, as the same type number means
// something else in another space; gestures carry an id but no value. Everything is accepted, so
// the plugin never sees a full queue.
bool ClapOutputList::push(const clap_output_events_t* list, const clap_event_header_t* event)
{
    ClapOutputEvent out;
    out.type = event->type;
    out.time = event->time;
    out.flags = event->flags;
    if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE) {
        clap_event_param_value_t e;
        std::memcpy(&e, event, sizeof e);
        out.param = e.param_id;
        out.value = e.value;
    } else if (event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
               (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)) {
        clap_event_param_gesture_t e;
        std::memcpy(&e, event, sizeof e);
        out.param = e.param_id;
    }
    static_cast<ClapOutputList*>(list->ctx)->events.push_back(out);
    return true;
}

// ---- host ----

ClapTestHost::ClapTestHost(bool offerExtensions) : offer(offerExtensions)
{
    std::memset(&clapHost, 0, sizeof clapHost);
    clapHost.clap_version = CLAP_VERSION_INIT;
    clapHost.host_data = this;
    clapHost.name = "tyx-test-host";
    clapHost.vendor = "Tyx tests";
    clapHost.url = "";
    clapHost.version = "1.0";
    clapHost.get_extension = &ClapTestHost::extension;
    // Restart and callback requests are only counted. Nothing here acts on them, so a test that
    // wants the follow-up must make the call itself.
    clapHost.request_restart = [](const clap_host_t* h) { ++self(h).restartRequests; };
    clapHost.request_process = [](const clap_host_t*) {};
    clapHost.request_callback = [](const clap_host_t* h) { ++self(h).callbackRequests; };
}

ClapTestHost& ClapTestHost::self(const clap_host_t* host) { return *static_cast<ClapTestHost*>(host->host_data); }

// The tables are static, so the pointers handed out stay valid and are shared by every host
// object; each callback finds its own host through self. With offer false every id gets null,
// which shows how the plugin copes with a bare host.
const void* ClapTestHost::extension(const clap_host_t* host, const char* id)
{
    static const clap_host_params_t params = {
        [](const clap_host_t* h, clap_param_rescan_flags flags) { self(h).rescans.push_back(flags); },
        [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [](const clap_host_t* h) { ++self(h).flushRequests; },
    };
    static const clap_host_state_t state = {[](const clap_host_t* h) { ++self(h).dirtyMarks; }};
    static const clap_host_log_t log = {
        [](const clap_host_t* h, clap_log_severity, const char* message) { self(h).logs.push_back(message); }};
    // The answers come from two flags on the host, not from the thread that is really calling, so
    // they must be set to match the role being played.
    static const clap_host_thread_check_t threads = {
        [](const clap_host_t* h) { return self(h).mainThread; },
        [](const clap_host_t* h) { return self(h).audioThread; },
    };
    static const clap_host_tail_t tail = {[](const clap_host_t* h) { ++self(h).tailChanges; }};
    static const clap_host_latency_t latency = {[](const clap_host_t*) {}};
    static const clap_host_timer_support_t timers = {
        [](const clap_host_t* h, uint32_t period, clap_id* id) {
            // The new id is one above the last entry's. With timers 0, 1 and 2, removing 1 makes
            // the next id 3, while removing 2 hands out 2 again. Timers are recorded but never
            // fired from here.
            auto& t = self(h).timers;
            *id = t.empty() ? 0 : t.back().id + 1; // numbered from 0, as Qtractor does
            t.push_back({*id, period});
            return true;
        },
        [](const clap_host_t* h, clap_id id) {
            auto& t = self(h).timers;
            auto found = std::find_if(t.begin(), t.end(), [id](const Timer& x) { return x.id == id; });
            if (found == t.end()) return false;
            t.erase(found);
            return true;
        },
    };
    static const clap_host_posix_fd_support_t fds = {
        [](const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
            self(h).fds.push_back(fd);
            return true;
        },
        [](const clap_host_t*, int, clap_posix_fd_flags_t) { return true; },
        [](const clap_host_t* h, int fd) {
            // Removes one matching entry per call, so a descriptor registered twice needs two
            // removals. An unknown one is refused.
            auto& f = self(h).fds;
            auto found = std::find(f.begin(), f.end(), fd);
            if (found == f.end()) return false;
            f.erase(found);
            return true;
        },
    };
    static const clap_host_gui_t gui = {
        [](const clap_host_t*) {},
        [](const clap_host_t* h, uint32_t w, uint32_t hh) {
            self(h).resizeRequests.push_back({w, hh});
            return true;
        },
        [](const clap_host_t*) { return true; },
        [](const clap_host_t*) { return true; },
        [](const clap_host_t*, bool) {},
    };
    static const clap_host_preset_load_t presets = {
        [](const clap_host_t* h, uint32_t, const char*, const char* key, int32_t, const char* message) {
            // Null strings become empty ones, as std::string cannot be built from null. Key "a"
            // without a message is recorded as "a: ".
            self(h).presetErrors.push_back(std::string(key ? key : "") + ": " + (message ? message : ""));
        },
        [](const clap_host_t* h, uint32_t, const char*, const char* key) {
            self(h).presetsLoaded.push_back(key ? key : "");
        },
    };
    if (!self(host).offer || !id) return nullptr;
    // Turned into a std::string so that the comparisons below test the text and not the pointer.
    const std::string name = id;
    if (name == CLAP_EXT_PARAMS) return &params;
    if (name == CLAP_EXT_STATE) return &state;
    if (name == CLAP_EXT_LOG) return &log;
    if (name == CLAP_EXT_THREAD_CHECK) return &threads;
    if (name == CLAP_EXT_TAIL) return &tail;
    if (name == CLAP_EXT_LATENCY) return &latency;
    if (name == CLAP_EXT_TIMER_SUPPORT) return &timers;
    if (name == CLAP_EXT_POSIX_FD_SUPPORT) return &fds;
    if (name == CLAP_EXT_GUI) return &gui;
    if (name == CLAP_EXT_PRESET_LOAD) return &presets;
    return nullptr;
}

// ---- instance ----

ClapInstance::ClapInstance(const ClapLibrary& library, ClapTestHost& host, const char* id)
{
    const clap_plugin_factory_t* factory = library.factory();
    if (!factory || factory->get_plugin_count(factory) == 0) return;
    if (!id) id = factory->get_plugin_descriptor(factory, 0)->id;
    plugin = factory->create_plugin(factory, host.host(), id);
    if (plugin) initialised = plugin->init(plugin);
}

ClapInstance::~ClapInstance()
{
    if (!plugin) return;
    deactivate();
    plugin->destroy(plugin);
}

// Needs a created plugin. Blocks passed to process afterwards must hold between 1 and maxFrames
// frames.
bool ClapInstance::activate(double rate, uint32_t maxFrames)
{
    active = plugin->activate(plugin, rate, 1, maxFrames);
    return active;
}

// CLAP demands this order: stop processing, then deactivate, and only then destroy. Clearing the
// flags makes a second call harmless, which the destructor relies on.
void ClapInstance::deactivate()
{
    if (processing) plugin->stop_processing(plugin);
    processing = false;
    if (active) plugin->deactivate(plugin);
    active = false;
}

// Runs one stereo block, starting processing on first use; activate must have come before. Null
// events or outputs are replaced by local lists, so the plugin always gets valid ones, while a
// null transport is passed on as it is.
clap_process_status ClapInstance::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                          uint32_t frames, const ClapEventList* events, ClapOutputList* outputs,
                                          const clap_event_transport_t* transport)
{
    if (!processing) processing = plugin->start_processing(plugin);
    // The CLAP buffer type has no const samples, so the cast is only there to fit it.
    float* inputs[2] = {const_cast<float*>(inLeft), const_cast<float*>(inRight)};
    float* outs[2] = {outLeft, outRight};
    clap_audio_buffer_t in = {inputs, nullptr, 2, 0, 0};
    clap_audio_buffer_t out = {outs, nullptr, 2, 0, 0};
    // Elements 0 and 1 hold the widened inputs, 2 and 3 the outputs. They must live until the
    // results are narrowed back to float after the call.
    std::vector<double> wide[4];
    double* wideIn[2] = {nullptr, nullptr};
    double* wideOut[2] = {nullptr, nullptr};
    if (doubles) {
        for (int c = 0; c < 2; ++c) {
            wide[c].assign(inputs[c], inputs[c] + frames);
            wide[2 + c].assign(frames, 0.0);
            wideIn[c] = wide[c].data();
            wideOut[c] = wide[2 + c].data();
        }
        in = {nullptr, wideIn, 2, 0, 0};
        // Only the 64-bit pointers are set in this mode, so the plugin cannot fall back to the
        // float buffers.
        out = {nullptr, wideOut, 2, 0, 0};
    }
    ClapEventList none;
    ClapOutputList discard;
    clap_process_t p;
    std::memset(&p, 0, sizeof p);
    p.steady_time = steadyTime;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_inputs = &in;
    p.audio_outputs = &out;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = (events ? events : &none)->list();
    p.out_events = (outputs ? outputs : &discard)->list();
    // Advanced after p took its copy, so the block reports its own start: if one block of 64
    // frames reports 0, the next reports 64.
    steadyTime += frames;
    const clap_process_status status = plugin->process(plugin, &p);
    for (uint32_t i = 0; doubles && i < frames; ++i) {
        outLeft[i] = (float)wideOut[0][i];
        outRight[i] = (float)wideOut[1][i];
    }
    return status;
}

// Exchanges parameter events without audio, so steadyTime does not advance.
void ClapInstance::flush(const ClapEventList* events, ClapOutputList* outputs)
{
    ClapEventList none;
    ClapOutputList discard;
    params()->flush(plugin, (events ? events : &none)->list(), (outputs ? outputs : &discard)->list());
}

// Returns -1.0 when the plugin refuses the id, which is a clear signal only for parameters whose
// range excludes -1.
double ClapInstance::value(clap_id id) const
{
    double v = -1.0;
    if (!params()->get_value(plugin, id, &v)) return -1.0;
    return v;
}

std::string ClapInstance::text(clap_id id, double value) const
{
    char buffer[256] = {};
    if (!params()->value_to_text(plugin, id, value, buffer, sizeof buffer)) return "<none>";
    return buffer;
}

namespace {
// Backs both directions: save appends to bytes, while load reads from position onwards. chunk caps
// what a single call may transfer.
struct Stream {
    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t chunk = 0;
};
} // namespace

// Accepts at most chunk bytes per write, to exercise the plugin's handling of partial writes: with
// chunk 7, a 20-byte state goes through as 7, 7 and 6. chunk must be above 0 or nothing gets
// through. A failed save gives an empty vector, dropping whatever was already written.
std::vector<uint8_t> ClapInstance::save(size_t chunk) const
{
    Stream stream;
    stream.chunk = chunk;
    clap_ostream_t out = {&stream, [](const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                              auto& st = *static_cast<Stream*>(s->ctx);
                              const size_t n = std::min<size_t>(size, st.chunk);
                              const auto* p = static_cast<const uint8_t*>(data);
                              st.bytes.insert(st.bytes.end(), p, p + n);
                              return (int64_t)n;
                          }};
    if (!state()->save(plugin, &out)) return {};
    return stream.bytes;
}

bool ClapInstance::load(const std::vector<uint8_t>& bytes, size_t chunk) const
{
    Stream stream;
    stream.bytes = bytes;
    stream.chunk = chunk;
    clap_istream_t in = {&stream, [](const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                             auto& st = *static_cast<Stream*>(s->ctx);
                             // The smallest of request, chunk and remainder wins. Ten bytes with
                             // chunk 4 arrive as 4, 4 and 2, then 0, which CLAP defines as end of
                             // stream.
                             const size_t n = std::min<size_t>({(size_t)size, st.chunk, st.bytes.size() - st.position});
                             if (n > 0) std::memcpy(data, st.bytes.data() + st.position, n);
                             st.position += n;
                             return (int64_t)n;
                         }};
    return state()->load(plugin, &in);
}

} // namespace tyx::test
