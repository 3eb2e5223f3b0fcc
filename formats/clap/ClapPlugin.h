// One Tyx70 instance as a CLAP plug-in: the clap_plugin table and its
// extensions (audio ports, note ports, parameters, state, latency, tail,
// preset load), forwarding to the core; the core's notifications go back
// to the host as output events, parameter rescans and dirty marks.
//
// Threads: the host's main thread for everything but start_processing,
// process, stop_processing, reset and (while active) params.flush, which
// come from its audio thread. The panel's edits travel from the main thread
// to the next process or flush through ClapEditQueue; what the core says
// during process or flush is collected for that call's output list.
#pragma once

#include "ClapAbi.h"
#include "ClapEditQueue.h"
#include "PluginCore.h"
#include "PluginHost.h"

#include <atomic>
#include <vector>

namespace tyx::clap {

class ClapEditor;

class ClapPlugin : public PluginHost {
public:
    static const clap_plugin_descriptor_t* descriptor();
    // Null for an id other than ours.
    static const clap_plugin_t* create(const clap_host_t* host, const char* id);

    // PluginHost: the core's notifications.
    void beginEdit(int index) override;
    void performEdit(int index, float value) override;
    void endEdit(int index) override;
    void displayChanged() override;
    void sizeChanged(int width, int height) override;

    PluginCore& pluginCore() { return core; }

private:
    explicit ClapPlugin(const clap_host_t* host);
    ~ClapPlugin() override;
    static ClapPlugin& self(const clap_plugin_t* plugin) { return *static_cast<ClapPlugin*>(plugin->plugin_data); }

    bool init();
    bool activate(double rate, uint32_t maxFrames);
    void deactivate();
    void reset();
    clap_process_status process(const clap_process_t* process);
    const void* extension(const char* id) const;
    void onMainThread();

    // Parameters.
    bool value(clap_id id, double* value) const;
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);
    // State and presets.
    bool save(const clap_ostream_t* stream) const;
    bool load(const clap_istream_t* stream);
    bool loadPreset(uint32_t kind, const char* location, const char* key);
    uint32_t tail() const;

    // An edit for the host: into this call's output list when the core
    // speaks during process or flush, else onto the queue for the next one.
    void note(ClapEdit::Kind kind, int index, double value);
    // Output events of one process or flush call, in time order.
    struct Outgoing {
        uint32_t time;
        uint32_t flags;
        ClapEdit edit;
    };
    void collect(uint32_t time, uint32_t flags, const ClapEdit& edit);
    void sendCollected(const clap_output_events_t* out, uint32_t frames);
    void takeQueuedEdits();
    void requestFlush() const;
    // One CLAP event for the core; false when the core has nothing to do
    // with it. A control change is also reported to the host, marked as
    // not to be recorded.
    bool translate(const clap_event_header_t* event, Event& out);
    void reportControlChange(uint32_t time, const Event& event);
    AudioBlock audioBlock(const clap_process_t* process, uint32_t from, uint32_t frames);
    void copyOutDoubles(const clap_process_t* process, const AudioBlock& block, uint32_t from);
    void log(clap_log_severity severity, const char* text) const;

    // The panel (gui, timer-support, posix-fd-support).
    const void* guiExtension(const char* id) const;
    bool createPanel(const char* api, bool floating);
    void destroyPanel();
    bool attachPanel(const clap_window_t* window);
    bool panelSize(uint32_t* width, uint32_t* height) const;
    void panelIdle();

    clap_plugin_t plugin;
    const clap_host_t* host;
    struct HostExtensions {
        const clap_host_params_t* params = nullptr;
        const clap_host_state_t* state = nullptr;
        const clap_host_log_t* log = nullptr;
        const clap_host_tail_t* tail = nullptr;
        const clap_host_preset_load_t* presetLoad = nullptr;
        const clap_host_timer_support_t* timers = nullptr;
        const clap_host_posix_fd_support_t* fds = nullptr;
        const clap_host_thread_check_t* threads = nullptr;
        const clap_host_gui_t* gui = nullptr;
    } hostExtensions;
    ClapEditor* panel = nullptr;
    clap_id panelTimer = CLAP_INVALID_ID; // timer ids may be 0
    int panelFd = -1;
    PluginCore core;
    ClapEditQueue edits;
    std::atomic<bool> quiet{true};  // the host is not told (creating, loading: a rescan follows)
    std::atomic<bool> dirty{false}; // mark the state dirty on the main thread
    double sampleRate = 44100.0;

    static constexpr int kMaxEvents = 512;   // core events per slice of a block
    static constexpr int kMaxOutgoing = 512; // output events per call
    Event coreEvents[kMaxEvents];
    Outgoing outgoing[kMaxOutgoing];
    int outgoingCount = 0;
    uint32_t eventTime = 0;     // the time of the event the core is taking, for its notes
    std::vector<float> silence; // an input the host does not give
    std::vector<float> scratch; // outputs the host does not take, 64-bit buffers
};

} // namespace tyx::clap
