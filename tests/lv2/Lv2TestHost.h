// A small LV2 host for the tests, on lilv as real hosts are: it loads the
// built bundle, maps URIs, instantiates Tyx70 with urid:map, connects every
// port, writes MIDI and time:Position into the control sequence, runs
// blocks, and saves and restores state through lilv.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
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

    // withMap false: no features at all, as lv2apply instantiates.
    Lv2Instance(Lv2World& world, double sampleRate, bool withMap = true);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    bool valid() const { return lilvInstance != nullptr; }
    LilvInstance* instance() const { return lilvInstance; }
    void* handle() const { return lilv_instance_get_handle(lilvInstance); }

    void setPort(const char* symbol, float value);
    float port(const char* symbol) const;

    // Events of the coming block; the sequence is emptied after each run.
    void addMidi(uint32_t frame, uint8_t status, uint8_t data1, uint8_t data2);
    void addPosition(uint32_t frame, float bpm, double beat, float speed);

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

    Lv2World& lilvWorld;
    LilvInstance* lilvInstance = nullptr;
    std::vector<float> controls;
    std::vector<uint8_t> midiSequence;
    LV2_Atom_Forge atomForge{};
    LV2_Atom_Forge_Frame sequenceFrame{};
    LV2_Feature uridMapFeature{};
    LV2_Feature uridUnmapFeature{};
    const LV2_Feature* featureList[3] = {};
};

} // namespace tyx::test
