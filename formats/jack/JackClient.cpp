#include "JackClient.h"

#include "JackTransport.h"

#include <jack/midiport.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tyx::jack {

namespace {

// What a failed jack_client_open means for the user.
std::string openError(jack_status_t status, bool startServer)
{
    if (status & JackServerFailed) {
        if (startServer) return "no JACK server is running and none could be started";
        return "no JACK server is running (start one with jackd or qjackctl, or pass --start-server)";
    }
    if (status & JackInvalidOption) return "the JACK server refused the client's options";
    // JACK 2 answers a name in use with a server error.
    if (status & (JackNameNotUnique | JackServerError))
        return "the JACK server refused the client: one of that name may be running already (choose another "
               "with --name)";
    if (status & JackVersionError) return "the JACK server speaks another protocol version";
    if (status & JackShmFailure) return "JACK's shared memory could not be used";
    char text[96];
    std::snprintf(text, sizeof text, "the JACK server refused the client (status 0x%x)", (unsigned)status);
    return text;
}

// One MIDI control change, as the core takes it; false for anything else.
// A data byte with its top bit set is damaged: as a controller number it
// names none, as a value it counts as 0 (as the VST build takes them).
bool controlChangeOf(const jack_midi_event_t& e, Event& out)
{
    if (e.size < 3 || (e.buffer[0] & 0xf0) != 0xb0 || e.buffer[1] > 0x7f) return false;
    out.type = Event::Type::ControlChange;
    out.offset = e.time;
    out.number = e.buffer[1];
    out.value = e.buffer[2] > 0x7f ? 0.0f : (float)e.buffer[2];
    return true;
}

AudioBlock sliceOf(const AudioBlock& block, uint32_t from, uint32_t to)
{
    AudioBlock slice = block;
    slice.frames = (int)(to - from);
    slice.inLeft += from;
    slice.inRight += from;
    slice.outLeft += from;
    slice.outRight += from;
    return slice;
}

} // namespace

JackClient::JackClient(PluginCore& c, int fd) : core(c), wakeFd(fd) {}

JackClient::~JackClient() { close(); }

bool JackClient::open(const std::string& clientName, const std::string& serverName, bool startServer,
                      std::string& error)
{
    // libjack's own lines while it looks for a server say what the message
    // below says; after that its errors are shown.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    int options = JackUseExactName | (startServer ? JackNullOption : JackNoStartServer);
    if (!serverName.empty()) options |= JackServerName;
    jack_status_t status = jack_status_t(0);
    client = serverName.empty()
                 ? jack_client_open(clientName.c_str(), (jack_options_t)options, &status)
                 : jack_client_open(clientName.c_str(), (jack_options_t)options, &status, serverName.c_str());
    jack_set_error_function([](const char* text) { std::fprintf(stderr, "tyx70: JACK: %s\n", text); });
    if (!client) {
        error = openError(status, startServer);
        return false;
    }
    inLeft = jack_port_register(client, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inRight = jack_port_register(client, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    outLeft = jack_port_register(client, "out_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outRight = jack_port_register(client, "out_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    midiIn = jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!inLeft || !inRight || !outLeft || !outRight || !midiIn) {
        error = "the JACK server refused the client's ports";
        close();
        return false;
    }
    jack_set_process_callback(
        client, [](jack_nframes_t n, void* self) { return static_cast<JackClient*>(self)->process(n); }, this);
    jack_set_sample_rate_callback(
        client,
        [](jack_nframes_t rate, void* self) {
            static_cast<JackClient*>(self)->pendingRate.store(rate);
            return 0;
        },
        this);
    jack_set_buffer_size_callback(
        client,
        [](jack_nframes_t frames, void* self) {
            static_cast<JackClient*>(self)->blockSize.store(frames); // the core takes any block length
            return 0;
        },
        this);
    jack_set_xrun_callback(
        client,
        [](void* self) {
            static_cast<JackClient*>(self)->xrunCount.fetch_add(1); // counted, never fatal
            return 0;
        },
        this);
    jack_on_info_shutdown(
        client,
        [](jack_status_t, const char*, void* p) {
            auto* self = static_cast<JackClient*>(p);
            self->gone.store(true);
            const char byte = 'j';
            if (self->wakeFd >= 0 && ::write(self->wakeFd, &byte, 1) < 0) {
            } // the main loop also looks every few hundred milliseconds
        },
        this);
    return true;
}

bool JackClient::start(std::string& error)
{
    const uint32_t rate = jack_get_sample_rate(client);
    pendingRate.store(rate);
    activeRate.store(rate);
    blockSize.store(jack_get_buffer_size(client));
    core.activate((float)rate);
    if (jack_activate(client) != 0) {
        error = "the JACK server did not start the client";
        return false;
    }
    running = true;
    return true;
}

void JackClient::connectToSystem(std::string& warnings)
{
    auto connectAll = [&](unsigned long flags, jack_port_t* first, jack_port_t* second, bool toUs) {
        const char** system = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | flags);
        if (!system || !system[0]) {
            warnings += std::string("no system ") + (toUs ? "capture" : "playback") + " ports to connect to\n";
        } else {
            jack_port_t* ours[2] = {first, second};
            for (int i = 0; i < 2; ++i) {
                const char* theirs = system[i] ? system[i] : system[0]; // one port feeds or takes both
                const char* mine = jack_port_name(ours[i]);
                const int failed = toUs ? jack_connect(client, theirs, mine) : jack_connect(client, mine, theirs);
                if (failed && failed != EEXIST)
                    warnings += std::string("could not connect ") + (toUs ? theirs : mine) + " to " +
                                (toUs ? mine : theirs) + "\n";
            }
        }
        if (system) jack_free(system);
    };
    connectAll(JackPortIsOutput, inLeft, inRight, true);
    connectAll(JackPortIsInput, outLeft, outRight, false);
}

void JackClient::followSampleRate()
{
    const uint32_t rate = pendingRate.load();
    if (!running || rate == 0 || rate == activeRate.load()) return;
    // An audio thread that does not answer may still be in the core: the
    // rate is taken at a later look.
    if (hold()) {
        core.activate((float)rate); // the delay line for the new rate (allocates)
        activeRate.store(rate);
    }
    release();
}

bool JackClient::hold()
{
    held.store(false);
    holdRequest.store(true);
    for (int waited = 0; waited < 2000; ++waited) {
        if (held.load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void JackClient::release()
{
    holdRequest.store(false);
    held.store(false);
}

// After the server went away only jack_client_close may be called.
void JackClient::stop()
{
    if (client && running && !gone.load()) jack_deactivate(client);
    running = false;
}

void JackClient::close()
{
    stop();
    if (client) jack_client_close(client);
    client = nullptr;
}

const char* JackClient::name() const { return client && !gone.load() ? jack_get_client_name(client) : ""; }

int JackClient::process(jack_nframes_t frames)
{
    AudioBlock block;
    block.inLeft = static_cast<const float*>(jack_port_get_buffer(inLeft, frames));
    block.inRight = static_cast<const float*>(jack_port_get_buffer(inRight, frames));
    block.outLeft = static_cast<float*>(jack_port_get_buffer(outLeft, frames));
    block.outRight = static_cast<float*>(jack_port_get_buffer(outRight, frames));
    block.frames = (int)frames;
    if (holdRequest.load(std::memory_order_acquire)) {
        held.store(true, std::memory_order_release);
        std::fill(block.outLeft, block.outLeft + frames, 0.0f);
        std::fill(block.outRight, block.outRight + frames, 0.0f);
        return 0;
    }
    processBlock(block, jack_port_get_buffer(midiIn, frames));
    return 0;
}

// The block in slices of at most kMaxEvents control changes (one slice
// unless a controller floods the port), each at its frame, each slice at
// its own song position.
void JackClient::processBlock(const AudioBlock& block, void* midi)
{
    jack_position_t position;
    const jack_transport_state_t state = jack_transport_query(client, &position);
    const Transport transport = transportOf(position, state);
    const uint32_t frames = (uint32_t)block.frames;
    const uint32_t count = jack_midi_get_event_count(midi);
    uint32_t next = 0;
    uint32_t start = 0;
    do {
        int taken = 0;
        uint32_t end = frames;
        for (; next < count; ++next) {
            jack_midi_event_t raw;
            Event e;
            if (jack_midi_event_get(&raw, midi, next) != 0 || !controlChangeOf(raw, e)) continue;
            const uint32_t at = std::max(start, std::min(e.offset, frames));
            if (taken == kMaxEvents) {
                end = at;
                break;
            }
            e.offset = at - start;
            events[taken++] = e;
        }
        core.process(sliceOf(block, start, end), events, taken, core.transportAfter(transport, (int)start));
        start = end;
    } while (start < frames);
}

} // namespace tyx::jack
