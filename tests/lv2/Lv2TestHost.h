// A small LV2 host for the tests, on lilv as real hosts are: it loads the
// built bundle, maps URIs, instantiates Tyx70 with urid:map and
// work:schedule, connects every port, writes MIDI, time:Position and a
// panel's messages into the control sequence, runs blocks (the worker's
// jobs right after each), collects what the plug-in writes into its notify
// port, and saves and restores state through lilv.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tyx::test {

class Lv2World {
public:
    explicit Lv2World(const std::string& bundlePath);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin() const { return lilvPlugin; }
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &uridMap; }
    LV2_URID_Unmap* unmapFeature() { return &uridUnmap; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap{this, mapUri};
    LV2_URID_Unmap uridUnmap{this, unmapUri};
};

class Lv2Instance {
public:
    static constexpr uint32_t kMaxBlock = 4096;

    // withMap false: no features at all, as lv2apply instantiates;
    // withWorker false: no work:schedule (requests are then done in run).
    Lv2Instance(Lv2World& world, double sampleRate, bool withMap = true, bool withWorker = true);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool valid() const { return lilvInstance != nullptr; }
    LilvInstance* instance() const { return lilvInstance; }
    void* handle() const { return lilv_instance_get_handle(lilvInstance); }

    void setPort(const char* symbol, float value);
    float port(const char* symbol) const;
    void setPort(uint32_t index, float value) { controls.at(index) = value; }
    float port(uint32_t index) const { return controls.at(index); }

    // Events of the coming block; the sequence is emptied after each run.
    void addMidi(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2);
    void addPosition(uint32_t frame, float bpm, double beat, float speed);

    // A message as a panel writes it (write_function with
    // atom:eventTransfer): into the coming block's control sequence.
    void addAtom(const void* atom, uint32_t size);
    // What the plug-in wrote into its notify port in the last run, atom by
    // atom (each a copy: header and body).
    const std::vector<std::vector<uint8_t>>& notifications() const { return notified; }

    // One block: in and out hold 2 * frames samples, left then right.
    void run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, uint32_t frames);

    // Called right before (true) and after (false) the plug-in's run.
    void (*aroundRun)(bool starting) = nullptr;

    // The state through lilv's Turtle, as a session file holds it.
    std::string saveState();
    void restoreState(const std::string& turtle);

private:
    uint32_t portIndex(const char* symbol) const;
    void resetSequence();
    void readNotifyPort();
    void runWorker();
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data);
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data);

    Lv2World& lilvWorld;
    LilvInstance* lilvInstance = nullptr;
    std::vector<float> controls;
    std::vector<uint8_t> midiSequence;
    LV2_Atom_Forge atomForge{};
    LV2_Atom_Forge_Frame sequenceFrame{};
    std::vector<uint8_t> notifyBuffer;
    std::vector<std::vector<uint8_t>> notified;
    std::vector<uint8_t> jobs; // size, then bytes, job after job: room kept, so scheduling never allocates
    std::vector<std::vector<uint8_t>> responses;
    LV2_Worker_Schedule schedule{this, scheduleWork};
    LV2_Feature uridMapFeature{};
    LV2_Feature uridUnmapFeature{};
    LV2_Feature scheduleFeature{};
    const LV2_Feature* featureList[4] = {};
};

// The host's side of a panel in another process: what the panel writes
// (write_function) goes into the instance's ports and control sequence, and
// after each block the panel is told what changed (port_event): the control
// ports it has not seen and the messages of the notify port.
class Lv2PanelBridge {
public:
    using PortEvent = std::function<void(uint32_t port, uint32_t size, uint32_t protocol, const void* data)>;

    Lv2PanelBridge(Lv2World& world, Lv2Instance& instance, PortEvent portEvent);

    // A write_function; the controller is the bridge.
    static void write(void* controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    // One block of silence, then what changed to the panel.
    void cycle(uint32_t frames = 256);

    std::vector<uint32_t> portWrites; // the control ports the panel wrote, in order

private:
    Lv2World& world;
    Lv2Instance& instance;
    PortEvent portEvent;
    std::vector<float> shown; // the control ports as the panel last heard them
};

} // namespace tyx::test
