// A CLAP host of our own for the tests: it loads a .clap with dlopen (on
// Windows through the dlfcn shim over LoadLibrary), calls clap_entry and the
// factory, and drives one instance through its lifecycle, feeding events and
// recording what the plug-in asks of the host.
#pragma once

#include "ClapAbi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tyx::test {

// The loaded library and its entry (init on load, deinit on unload).
class ClapLibrary {
public:
    explicit ClapLibrary(const char* path);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    bool loaded() const { return entry != nullptr && initialised; }
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory() const;
    const void* rawFactory(const char* id) const;
    std::string error;

private:
    void* library = nullptr;
    bool initialised = false;
};

// Timed input events of one block, kept in the order added (add them in
// time order).
class ClapEventList {
public:
    ClapEventList();
    void paramValue(uint32_t time, clap_id id, double value, void* cookie = nullptr, uint16_t space = 0);
    void paramMod(uint32_t time, clap_id id, double amount);
    void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port = 0);
    void noteOn(uint32_t time, int16_t key);
    void transport(uint32_t time, double tempo);
    void clear() { events.clear(); }
    size_t count() const { return events.size(); }
    const clap_input_events_t* list() const { return &input; }

private:
    template <typename E> void add(const E& event);
    static uint32_t sizeOf(const clap_input_events_t* list);
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index);
    std::vector<std::vector<uint64_t>> events; // 8-byte aligned copies
    clap_input_events_t input;
};

// What the plug-in pushed to the host in one process or flush call.
struct ClapOutputEvent {
    uint16_t type = 0;
    uint32_t time = 0;
    uint32_t flags = 0;
    clap_id param = CLAP_INVALID_ID;
    double value = 0.0;
};

class ClapOutputList {
public:
    ClapOutputList();
    std::vector<ClapOutputEvent> events;
    const clap_output_events_t* list() const { return &output; }

private:
    static bool push(const clap_output_events_t* list, const clap_event_header_t* event);
    clap_output_events_t output;
};

// A host. `offerExtensions` false: a scanning host that answers every
// extension with null.
class ClapTestHost {
public:
    explicit ClapTestHost(bool offerExtensions = true);
    ClapTestHost(const ClapTestHost&) = delete;
    ClapTestHost& operator=(const ClapTestHost&) = delete;
    const clap_host_t* host() const { return &clapHost; }

    // What the plug-in asked for.
    std::vector<uint32_t> rescans;
    int flushRequests = 0;
    int dirtyMarks = 0;
    int callbackRequests = 0;
    int restartRequests = 0;
    int tailChanges = 0;
    std::vector<std::string> presetsLoaded;
    std::vector<std::string> presetErrors;
    std::vector<std::string> logs;
    struct Timer {
        clap_id id;
        uint32_t period;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    bool audioThread = false; // what thread-check answers for the calling thread
    bool mainThread = true;

private:
    static ClapTestHost& self(const clap_host_t* host);
    static const void* extension(const clap_host_t* host, const char* id);
    clap_host_t clapHost;
    bool offer;
};

// One plug-in instance, created through the factory and initialised; the
// destructor stops, deactivates and destroys it as a host does.
class ClapInstance {
public:
    ClapInstance(const ClapLibrary& library, ClapTestHost& host, const char* id = nullptr);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin_t* plugin = nullptr;
    bool initialised = false;
    bool doubles = false; // hand the audio over as 64-bit buffers

    template <typename T> const T* extension(const char* id) const
    {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
    const clap_plugin_state_t* state() const { return extension<clap_plugin_state_t>(CLAP_EXT_STATE); }

    bool activate(double rate = 44100.0, uint32_t maxFrames = 4096);
    void deactivate();
    // Stereo blocks: out receives the output (in place when out == in).
    clap_process_status process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                uint32_t frames, const ClapEventList* events = nullptr,
                                ClapOutputList* outputs = nullptr, const clap_event_transport_t* transport = nullptr);
    void flush(const ClapEventList* events, ClapOutputList* outputs);
    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    // state.save and load through streams that move at most `chunk` bytes a call.
    std::vector<uint8_t> save(size_t chunk = 1 << 20) const;
    bool load(const std::vector<uint8_t>& bytes, size_t chunk = 1 << 20) const;

private:
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
};

} // namespace tyx::test
