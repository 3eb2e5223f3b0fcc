// Tyx70.lv2 in a lilv host: the same bits as the VST build for MIDI and
// the host's transport, the state round trip and its refusal of damage,
// any sample rate, and a run that never allocates.
#include "CPresetSystemEffect.h"
#include "FloatBits.h"
#include "Lv2Plugin.h"
#include "Lv2RemoteLink.h"
#include "Lv2TestHost.h"
#include "MidiEventList.h"
#include "PluginCore.h"
#include "ParameterTable.h"
#include "Quantiser.h"
#include "RecordingHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#ifndef TYX_NO_MALLOC_HOOK
// Counts heap allocations while armed: the plug-in's own operator new ends
// in this malloc too (the executable's definition wins over libc's).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
// The hook serves the whole process, so allocations may come from other threads and both variables
// are atomic. They are constant initialised, which makes them usable by allocations that happen
// before main.
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
void noteAllocation()
{
    // Nothing here may allocate, or malloc would call itself without end. Relaxed order is enough
    // because only the count matters.
    if (countAllocations.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace
// The replacements must hand out blocks from libc's own heap, because free is not replaced and
// still goes to libc.
extern "C" void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size)
{
    // Each call counts as one allocation, even when the block shrinks or stays where it is.
    noteAllocation();
    return __libc_realloc(p, size);
}
#endif

namespace tyx::test {
namespace {

using lv2::Lv2Plugin;

constexpr uint32_t kBlock = 256;
constexpr int kBlocks = 120; // 0.7 s at 44.1 kHz

// Plucks: decaying tones at two pitches, a different start per channel.
std::vector<float> testSignal(int channel, size_t frames)
{
    // A pluck restarts every 11025 frames, 0.25 s at 44.1 kHz, by which time it has decayed to
    // about 5 % of its start. Channel 1 begins 3000 frames into its pluck. The 44100 is fixed, so
    // a test at another rate gets the same samples at another pitch. Channel 0 starts with an
    // exact zero.
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = (double)((i + 3000 * (size_t)channel) % 11025) / 44100.0;
        x[i] = (float)(0.6 * std::exp(-12.0 * t) * std::sin(2.0 * M_PI * (channel ? 330.0 : 220.0) * t));
    }
    return x;
}

struct Stereo {
    std::vector<float> left, right;
};

// One MIDI message in block `block`.
struct Midi {
    // The message is sent in the block whose index equals this one; the frame within the block is
    // chosen by the test.
    int block;
    uint8_t status, data1, data2;
};

// The VST build through its real entry point, as tyx70-render loads it.
class VstInstance {
public:
    // A library, entry point or effect that can't be had leaves `effect` null, which a test must
    // check before going on. The rate and block size are set before effMainsChanged switches
    // processing on.
    explicit VstInstance(double sampleRate)
    {
        library = dlopen(TYX70_VST, RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        auto entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
        // The callback is a plain function without an object, so the host it should answer for has
        // to be made current before the plug-in is entered, here as in dispatch.
        host.makeCurrent();
        effect = entry ? entry(RecordingHost::callback) : nullptr;
        if (!effect) return;
        dispatch(effSetSampleRate, 0, nullptr, (float)sampleRate);
        dispatch(effSetBlockSize, kBlock);
        dispatch(effMainsChanged, 1);
    }
    ~VstInstance()
    {
        // The effect is closed before the library is unloaded, since the code that closes it lives
        // in that library.
        if (effect) dispatch(effClose, 0);
        if (library) dlclose(library);
    }
    // Needs a non-null effect. The opcode's index argument is always passed as 0.
    VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value, void* ptr = nullptr, float opt = 0.0f)
    {
        host.makeCurrent();
        return effect->dispatcher(effect, opcode, 0, value, ptr, opt);
    }
    void events(const std::vector<MidiMessage>& midi)
    {
        // The list lives only until the dispatch returns, so the event pointers are good for that
        // one call.
        MidiEventList list(midi);
        dispatch(effProcessEvents, 0, list.events());
    }

    RecordingHost host;
    void* library = nullptr;
    AEffect* effect = nullptr;
};

class Lv2Test : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the bundle is loaded anew and no test sees
    // another's world.
    Lv2World world{TYX70_LV2_BUNDLE};

    static PluginCore& effectOf(Lv2Instance& instance) { return static_cast<Lv2Plugin*>(instance.handle())->core(); }
};

// Renders kBlocks blocks through both builds with the same messages; the
// LV2 ports are set to `ports`, the VST parameters to what they stand for.
struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> ports;
    std::vector<Midi> midi;
    float bpm = 0.0f;   // > 0: the host's transport runs at this tempo
    float speed = 1.0f; // 0: stopped
    // Arms MIDI learn for Fbck in both builds before the first block, so the first controller to
    // arrive is bound to it.
    bool learnFeedback = false;
};

TEST_F(Lv2Test, MidiAndTransportGiveTheVstBuildsBits)
{
    const Case cases[] = {
        {"feedback by controller 109", {{"dly_time", 120.0f}}, {{10, 0xB0, 109, 127}, {70, 0xB0, 109, 0}}},
        {"controllers on any channel, others ignored",
         {{"fbck", 0.5f}},
         {{5, 0xBF, 105, 20}, {5, 0x90, 109, 100}, {20, 0xB3, 104, 127}, {30, 0xB0, 106, 127}, {40, 0xB0, 128, 3}}},
        {"many messages in one block", {}, {{3, 0xB0, 109, 10}, {3, 0xB0, 109, 90}, {3, 0xB0, 102, 120}}},
        {"learn binds controller 33 to Fbck", {}, {{4, 0xB0, 33, 100}, {50, 0xB0, 33, 20}}, 0.0f, 1.0f, true},
        {"tempo clock at 100 BPM", {{"dly_clk", 1.0f}, {"num", 3.0f}, {"den", 16.0f}, {"fbck", 0.6f}}, {}, 100.0f},
        {"infinite repeat waits for the period boundary",
         {{"dly_clk", 1.0f}, {"den", 8.0f}, {"fbck", 0.3f}},
         {{12, 0xB0, 115, 127}},
         137.0f},
        {"stopped transport", {{"dly_clk", 1.0f}, {"den", 4.0f}}, {{12, 0xB0, 115, 127}}, 90.0f, 0.0f},
    };
    const size_t frames = kBlock * kBlocks;
    const Stereo in{testSignal(0, frames), testSignal(1, frames)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lv2Instance lv2(world, 44100.0);
        VstInstance vst(44100.0);
        ASSERT_TRUE(lv2.valid());
        ASSERT_NE(vst.effect, nullptr);
        for (const auto& [symbol, value] : c.ports) {
            lv2.setPort(symbol, value);
            const int p = lv2::parameterForSymbol(symbol);
            vst.effect->setParameter(vst.effect, p, lv2::toParameterValue(p, value));
        }
        auto* vstEffect = static_cast<CPresetSystemEffect*>(static_cast<AudioEffect*>(vst.effect->object));
        if (c.learnFeedback) {
            effectOf(lv2).armLearn();
            effectOf(lv2).midiMap().setLearnTarget(kFbck);
            vstEffect->armLearn();
            vstEffect->setLearnTarget(kFbck);
        }
        vst.host.givesTime = c.bpm > 0.0f;
        vst.host.tempo = c.bpm;
        Stereo outLv2{std::vector<float>(frames), std::vector<float>(frames)};
        Stereo outVst = outLv2;
        double beat = 0.0;
        for (int b = 0; b < kBlocks; ++b) {
            const size_t at = (size_t)b * kBlock;
            std::vector<MidiMessage> midi;
            for (const Midi& m : c.midi) {
                if (m.block != b) continue;
                lv2.addMidi(17, m.status, m.data1, m.data2);
                midi.push_back({m.status, m.data1, m.data2, 17});
            }
            if (c.bpm > 0.0f && b == 0)
                lv2.addPosition(0, c.bpm, 0.0, c.speed); // then the plug-in keeps the time itself
            vst.host.ppqPos = beat;
            if (!midi.empty()) vst.events(midi);
            lv2.run(&in.left[at], &in.right[at], &outLv2.left[at], &outLv2.right[at], kBlock);
            const float* vin[2] = {&in.left[at], &in.right[at]};
            float* vout[2] = {&outVst.left[at], &outVst.right[at]};
            vst.host.makeCurrent();
            vst.effect->processReplacing(vst.effect, const_cast<float**>(vin), vout, kBlock);
            beat += kBlock * (double)c.bpm / 60.0 / 44100.0 * c.speed;
        }
        EXPECT_EQ(test::firstDifference(outLv2.left, outVst.left), -1);
        EXPECT_EQ(test::firstDifference(outLv2.right, outVst.right), -1);
        EXPECT_GT(std::fabs(outLv2.left[frames / 2]) + std::fabs(outLv2.left[frames / 3]), 0.0f);
        if (c.learnFeedback) {
            EXPECT_EQ(effectOf(lv2).controllerOf(kFbck), 33);
            EXPECT_EQ(vstEffect->getParameterController(kFbck), 33);
            EXPECT_FALSE(effectOf(lv2).learnArmed());
        }
    }
}

// What a state holds, read back from an instance.
struct StoreView {
    std::vector<std::string> names;
    // Parameter j of program i is at i * kNumSoundParameters + j.
    std::vector<float> values; // program by program
    int current = -1;
    std::vector<int> controllers;
};

StoreView viewOf(PluginCore& fx)
{
    StoreView v;
    for (int i = 0; i < kNumPrograms; ++i) {
        char name[CProgram::kNameSize];
        fx.programName(i, name);
        v.names.push_back(name);
        for (int j = 0; j < kNumSoundParameters; ++j)
            v.values.push_back(fx.program(i)->getValue(j));
    }
    v.current = fx.currentProgram();
    for (int p = 0; p < kNumSoundParameters; ++p)
        v.controllers.push_back(fx.controllerOf(p));
    return v;
}

void expectSameStore(const StoreView& a, const StoreView& b)
{
    EXPECT_EQ(a.names, b.names);
    // The values are compared bit by bit, with no tolerance: a state must bring back exactly what
    // was saved.
    EXPECT_TRUE(test::sameBits(a.values, b.values));
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.controllers, b.controllers);
}

void runSilence(Lv2Instance& instance, uint32_t frames = 64)
{
    // One short run makes the plug-in take up port values set since the last one. Both inputs
    // share the same silent buffer.
    std::vector<float> in(frames), outL(frames), outR(frames);
    instance.run(in.data(), in.data(), outL.data(), outR.data(), frames);
}

TEST_F(Lv2Test, StateRoundTripThroughLilvKeepsProgramsNamesAndBindings)
{
    Lv2Instance a(world, 48000.0);
    ASSERT_TRUE(a.valid());
    PluginCore& fx = effectOf(a);
    fx.selectProgram(5);
    char name[] = "my flanger";
    fx.hostRenamedProgram(name);
    a.setPort("dly_time", 500.0f); // goes into program 5 at the next run
    runSilence(a);
    fx.bindController(kFbck, 33); // Fbck on controller 33
    fx.bindController(kMix, -1);  // Mix unbound
    const StoreView saved = viewOf(fx);
    ASSERT_EQ(saved.names[5], "my flanger");
    ASSERT_EQ(saved.values[5 * kNumSoundParameters + kDlyTime], 500.0f / 3200.0f);
    const std::string turtle = a.saveState();
    ASSERT_NE(turtle.find("stateVersion"), std::string::npos) << turtle;

    Lv2Instance b(world, 48000.0);
    ASSERT_TRUE(b.valid());
    const StoreView fresh = viewOf(effectOf(b));
    EXPECT_EQ(fresh.names[5], "light flanger");
    b.restoreState(turtle);
    expectSameStore(viewOf(effectOf(b)), saved);
    EXPECT_EQ(effectOf(b).midiMap().parameterOf(109), kNotAssigned); // 109 left Fbck
    EXPECT_EQ(effectOf(b).midiMap().parameterOf(33), kFbck);
    EXPECT_EQ(b.port("dly_time"), 500.0f); // the ports come back with the state
}

// The state interface called directly, with a retrieve that answers from a
// table of keys, so that each kind of damage can be given.
class StateTable {
public:
    struct Entry {
        LV2_URID type;
        std::vector<uint8_t> bytes;
    };
    // The table owns its bytes, so copying a StateTable gives an independent state that can be
    // damaged without touching the first.
    std::map<LV2_URID, Entry> entries;

    // The value is valid only during the call, so its bytes are copied. A key stored twice keeps
    // the later value, and the flags are not recorded.
    static LV2_State_Status store(LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type,
                                  uint32_t)
    {
        auto* self = static_cast<StateTable*>(h);
        const auto* bytes = static_cast<const uint8_t*>(value);
        self->entries[key] = {type, std::vector<uint8_t>(bytes, bytes + size)};
        return LV2_STATE_SUCCESS;
    }
    // Null tells the plug-in that the key is absent. Otherwise the pointer leads into the table
    // and holds until that entry is changed or removed. The flags are the same for every key,
    // whatever was given to store.
    static const void* retrieve(LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto* self = static_cast<StateTable*>(h);
        auto it = self->entries.find(key);
        if (it == self->entries.end()) return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return it->second.bytes.data();
    }
};

const LV2_State_Interface* stateInterface(Lv2Instance& instance)
{
    // The plug-in hands out its interface as an untyped pointer under this URI; save and restore
    // can then be called without lilv's own state handling in between.
    return static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance.instance(), LV2_STATE__interface));
}

TEST_F(Lv2Test, DamagedStateIsRefusedWholeAndChangesNothing)
{
    Lv2Instance source(world, 44100.0);
    ASSERT_TRUE(source.valid());
    effectOf(source).selectProgram(3);
    char name[] = "renamed";
    effectOf(source).hostRenamedProgram(name);
    effectOf(source).bindController(kFbck, 40);
    StateTable good;
    ASSERT_EQ(stateInterface(source)->save(source.handle(), StateTable::store, &good, 0, nullptr), LV2_STATE_SUCCESS);
    ASSERT_EQ(good.entries.size(), 4u);

    const LV2_URID version = world.map(TYX_LV2_URI "#stateVersion");
    const LV2_URID bank = world.map(TYX_LV2_URI "#bank");
    const LV2_URID current = world.map(TYX_LV2_URI "#currentProgram");
    const LV2_URID midi = world.map(TYX_LV2_URI "#midiBindings");
    const LV2_URID atomInt = world.map(LV2_ATOM__Int);
    auto setInt = [&](StateTable& t, LV2_URID key, int32_t v) {
        t.entries[key] = {atomInt, std::vector<uint8_t>((uint8_t*)&v, (uint8_t*)&v + 4)};
    };
    const struct {
        const char* name;
        std::function<void(StateTable&)> damage;
    } cases[] = {
        {"a version from the future", [&](StateTable& t) { setInt(t, version, 2); }},
        {"version 0", [&](StateTable& t) { setInt(t, version, 0); }},
        {"no version", [&](StateTable& t) { t.entries.erase(version); }},
        {"no bank", [&](StateTable& t) { t.entries.erase(bank); }},
        {"a bank one byte short", [&](StateTable& t) { t.entries[bank].bytes.pop_back(); }},
        {"a bank that is not a bank", [&](StateTable& t) { t.entries[bank].bytes[4] = 0x21; }},
        {"a NaN in the last program",
         [&](StateTable& t) {
             const float nan = std::nanf("");
             std::memcpy(&t.entries[bank].bytes[t.entries[bank].bytes.size() - 4], &nan, 4);
         }},
        {"the bank stored as a number", [&](StateTable& t) { t.entries[bank].type = atomInt; }},
        {"current program 17", [&](StateTable& t) { setInt(t, current, 17); }},
        {"current program -1", [&](StateTable& t) { setInt(t, current, -1); }},
        {"no MIDI bindings", [&](StateTable& t) { t.entries.erase(midi); }},
        {"MIDI bindings cut short", [&](StateTable& t) { t.entries[midi].bytes.resize(40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lv2Instance target(world, 44100.0);
        ASSERT_TRUE(target.valid());
        const StoreView before = viewOf(effectOf(target));
        StateTable damaged = good;
        c.damage(damaged);
        EXPECT_NE(stateInterface(target)->restore(target.handle(), StateTable::retrieve, &damaged, 0, nullptr),
                  LV2_STATE_SUCCESS);
        expectSameStore(viewOf(effectOf(target)), before);
    }

    // The good state restores; a state of none of the keys (port values
    // only, as the factory presets) restores nothing and succeeds.
    Lv2Instance target(world, 44100.0);
    const StoreView before = viewOf(effectOf(target));
    StateTable empty;
    EXPECT_EQ(stateInterface(target)->restore(target.handle(), StateTable::retrieve, &empty, 0, nullptr),
              LV2_STATE_SUCCESS);
    expectSameStore(viewOf(effectOf(target)), before);
    EXPECT_EQ(stateInterface(target)->restore(target.handle(), StateTable::retrieve, &good, 0, nullptr),
              LV2_STATE_SUCCESS);
    expectSameStore(viewOf(effectOf(target)), viewOf(effectOf(source)));
}

// Each factory preset of the bundle, applied as a host applies it (lilv,
// port values only), leaves the effect with the factory program's values:
// steps and switches the same choice, the rest the same value up to one
// rounding of the port's units (ms, Hz). Each starts from a program in
// clock mode with infinite repeat on, which both hold the delay.
TEST_F(Lv2Test, FactoryPresetsAreTheFactoryPrograms)
{
    LilvNode* presetClass = lilv_new_uri(world.world(), "http://lv2plug.in/ns/ext/presets#Preset");
    LilvNodes* presets = lilv_plugin_get_related(world.plugin(), presetClass);
    ASSERT_EQ(lilv_nodes_size(presets), (unsigned)kNumPrograms);
    for (int i = 0; i < kNumPrograms; ++i) {
        const std::string uri = TYX_LV2_URI "/preset/" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        SCOPED_TRACE(uri);
        LilvNode* node = lilv_new_uri(world.world(), uri.c_str());
        lilv_world_load_resource(world.world(), node);
        LilvState* state = lilv_state_new_from_world(world.world(), world.mapFeature(), node);
        lilv_node_free(node);
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(lilv_state_get_label(state), kFactoryPrograms[i].name);
        Lv2Instance instance(world, 44100.0);
        ASSERT_TRUE(instance.valid());
        effectOf(instance).selectProgram(i == 2 ? 4 : 2); // 8th fast tape, or dotted 8th slow tape
        instance.setPort("dly_clk", 1.0f);
        instance.setPort("rpt_inf", 1.0f);
        runSilence(instance);
        ASSERT_EQ(stepIndex(effectOf(instance).parameter(kRptInf), 2), 1);
        lilv_state_restore(
            state, instance.instance(),
            [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
                if (size == sizeof(float))
                    static_cast<Lv2Instance*>(user)->setPort(symbol, *static_cast<const float*>(value));
            },
            &instance, 0, nullptr);
        lilv_state_free(state);
        runSilence(instance);
        for (int p = 0; p < kNumSoundParameters; ++p) {
            SCOPED_TRACE(kParameters[p].name);
            const float want = kFactoryPrograms[i].values[p];
            const float got = effectOf(instance).parameter(p);
            if (p == kDlyTime && stepIndex(kFactoryPrograms[i].values[kDlyClk], 2) == 1)
                continue; // clock mode: the delay follows the tempo, as in the VST build
            if (kParameters[p].steps > 0 && p != kWaveform)
                EXPECT_EQ(stepIndex(got, kParameters[p].steps), stepIndex(want, kParameters[p].steps));
            else
                EXPECT_NEAR(got, want, 1e-6f * (want > 1e-3f ? want : 1e-3f));
        }
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
}

// The state as the plug-in hands it over: its bank bytes and current program.
struct SavedStore {
    std::vector<uint8_t> bank;
    int current = -1;
};

SavedStore savedStore(Lv2Instance& instance, Lv2World& world)
{
    StateTable table;
    EXPECT_EQ(stateInterface(instance)->save(instance.handle(), StateTable::store, &table, 0, nullptr),
              LV2_STATE_SUCCESS);
    SavedStore out;
    out.bank = table.entries[world.map(TYX_LV2_URI "#bank")].bytes;
    const std::vector<uint8_t>& current = table.entries[world.map(TYX_LV2_URI "#currentProgram")].bytes;
    if (current.size() == sizeof(int32_t)) std::memcpy(&out.current, current.data(), sizeof(int32_t));
    return out;
}

// A preset of the bundle applied as Ardour and jalv apply one (lilv: its
// state, then its port values).
void applyPreset(Lv2World& world, Lv2Instance& instance, int program)
{
    const std::string uri = TYX_LV2_URI "/preset/" + std::string(program < 10 ? "0" : "") + std::to_string(program);
    LilvNode* node = lilv_new_uri(world.world(), uri.c_str());
    lilv_world_load_resource(world.world(), node);
    LilvState* state = lilv_state_new_from_world(world.world(), world.mapFeature(), node);
    lilv_node_free(node);
    ASSERT_NE(state, nullptr) << uri;
    lilv_state_restore(
        state, instance.instance(),
        [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
            if (size == sizeof(float))
                static_cast<Lv2Instance*>(user)->setPort(symbol, *static_cast<const float*>(value));
        },
        &instance, 0, nullptr);
    lilv_state_free(state);
}

// The host's preset menu chooses a program: the preset becomes the current
// program, and no other program of the bank takes its values. Chosen one
// after another in one instance, as a user goes through the menu.
TEST_F(Lv2Test, HostPresetSelectsItsProgramAndLeavesTheBankAlone)
{
    Lv2Instance instance(world, 44100.0);
    ASSERT_TRUE(instance.valid());
    runSilence(instance);
    const SavedStore fresh = savedStore(instance, world);
    ASSERT_EQ(fresh.current, 0);
    for (int program : {5, 2, 16, 0, 11}) {
        SCOPED_TRACE(program);
        applyPreset(world, instance, program);
        runSilence(instance);
        runSilence(instance);
        const SavedStore after = savedStore(instance, world);
        EXPECT_EQ(after.current, program);
        EXPECT_EQ(after.bank, fresh.bank);
    }
}

// A session in clock mode saved, reopened and saved again keeps its bank
// byte for byte: the clock's delay, which the host's DlyTime port shows
// (the panel writes it there), is not the program's delay.
TEST_F(Lv2Test, ClockModeSessionSavedAgainKeepsItsBankByteForByte)
{
    auto playAtTempo = [](Lv2Instance& instance, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            if (b == 0) instance.addPosition(0, 100.0f, 0.0, 1.0f);
            runSilence(instance, 512);
        }
    };
    Lv2Instance first(world, 44100.0);
    ASSERT_TRUE(first.valid());
    applyPreset(world, first, 2); // 8th fast tape: clock mode
    playAtTempo(first, 8);
    // What the panel wrote into the host's ports: the values the effect shows.
    for (int p = 0; p < kNumSoundParameters; ++p)
        first.setPort(lv2::portSymbol(p), lv2::toPortValue(p, effectOf(first).parameter(p)));
    playAtTempo(first, 2);
    ASSERT_EQ(first.port("dly_clk"), 1.0f);
    const SavedStore saved = savedStore(first, world);
    const std::string session = first.saveState();

    Lv2Instance reopened(world, 44100.0);
    ASSERT_TRUE(reopened.valid());
    reopened.restoreState(session);
    playAtTempo(reopened, 8);
    const SavedStore again = savedStore(reopened, world);
    EXPECT_EQ(again.current, saved.current);
    EXPECT_EQ(again.bank, saved.bank);
}

// The bundle on a device that runs only sound: without the panel's binary
// (nor libX11), a lilv host loads the plug-in, plays it with MIDI and the
// host's tempo, selects a preset, and keeps its state.
TEST_F(Lv2Test, PluginWorksWithNoPanelBinaryInstalled)
{
    TempFolder folder("tyx-lv2-sound-only");
    const std::filesystem::path bundle = std::filesystem::path(folder.path()) / "Tyx70.lv2";
    std::filesystem::create_directory(bundle);
    for (const char* file : {"manifest.ttl", "Tyx70.ttl", "presets.ttl", "Tyx70-lv2.so"})
        std::filesystem::copy_file(std::filesystem::path(TYX70_LV2_BUNDLE) / file, bundle / file);
    ASSERT_FALSE(std::filesystem::exists(bundle / "Tyx70-lv2-ui.so"));
    Lv2World soundOnly(bundle.string());
    Lv2Instance instance(soundOnly, 48000.0);
    ASSERT_TRUE(instance.valid());
    applyPreset(soundOnly, instance, 6); // wow tape
    instance.addPosition(0, 90.0f, 0.0, 1.0f);
    instance.addMidi(0, 0xB0, 109, 100); // Fbck by its default controller
    const std::vector<float> in = testSignal(0, 4096);
    std::vector<float> outL(4096), outR(4096);
    float energy = 0.0f;
    for (int b = 0; b < 8; ++b) {
        instance.run(in.data(), in.data(), outL.data(), outR.data(), 4096);
        for (float x : outL)
            energy += x * x;
    }
    EXPECT_GT(energy, 0.0f);
    EXPECT_EQ(effectOf(instance).currentProgram(), 6);
    EXPECT_EQ(effectOf(instance).parameter(kFbck), 100.0f / 127.0f);
    const std::string session = instance.saveState();
    Lv2Instance reopened(soundOnly, 48000.0);
    ASSERT_TRUE(reopened.valid());
    reopened.restoreState(session);
    EXPECT_EQ(effectOf(reopened).currentProgram(), 6);
    EXPECT_EQ(effectOf(reopened).bytes(StoreBytes::Bank), effectOf(instance).bytes(StoreBytes::Bank));
}

TEST_F(Lv2Test, EverySampleRateFrom5To200kHzPlaysFiniteAudio)
{
    // The last two rates lie outside the range in the test's name, one below and one above, and
    // have to give finite sound as well.
    for (double rate : {5000.0, 11025.0, 44100.0, 96000.0, 200000.0, 1000.0, 400000.0}) {
        SCOPED_TRACE(rate);
        Lv2Instance instance(world, rate);
        ASSERT_TRUE(instance.valid());
        // Full feedback, the longest delay and the deepest, fast modulation together put the most
        // strain on the delay line.
        instance.setPort("fbck", 1.0f);
        instance.setPort("dly_time", 3200.0f);
        instance.setPort("depth", 1.0f);
        instance.setPort("rate", 10.0f);
        const size_t frames = 4096;
        const std::vector<float> inL = testSignal(0, frames), inR = testSignal(1, frames);
        std::vector<float> outL(frames), outR(frames);
        float energy = 0.0f;
        // The same 4096 frames are played eight times, 32768 in all: about 6.6 s at 5 kHz but only
        // 0.08 s at 400 kHz.
        for (int b = 0; b < 8; ++b) {
            instance.run(inL.data(), inR.data(), outL.data(), outR.data(), frames);
            for (size_t i = 0; i < frames; ++i) {
                ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i]));
                // Finite output could still be silence, so the left channel's energy is summed and
                // must end above zero.
                energy += outL[i] * outL[i];
            }
        }
        EXPECT_GT(energy, 0.0f);
    }
}

TEST_F(Lv2Test, WithoutUridMapThePortsStillPlay)
{
    Lv2Instance instance(world, 44100.0, false); // as lv2apply instantiates
    ASSERT_TRUE(instance.valid());
    instance.setPort("mix", 0.0f); // dry only: the input comes back
    const std::vector<float> in = testSignal(0, 512);
    std::vector<float> outL(512), outR(512);
    instance.run(in.data(), in.data(), outL.data(), outR.data(), 512);
    instance.run(in.data(), in.data(), outL.data(), outR.data(), 512);
    EXPECT_GT(std::fabs(outL[100]), 0.0f);
}

#ifndef TYX_NO_MALLOC_HOOK
TEST_F(Lv2Test, RunNeverAllocates)
{
    Lv2Instance instance(world, 44100.0);
    ASSERT_TRUE(instance.valid());
    const std::vector<float> in = testSignal(0, 1024);
    std::vector<float> outL(1024), outR(1024);
    runSilence(instance);
    // The hook is live: one allocation of the test's own is seen.
    countAllocations = true;
    void* volatile probe = malloc(16);
    countAllocations = false;
    free(probe);
    ASSERT_EQ(allocations.load(), 1);
    allocations = 0;
    instance.aroundRun = [](bool starting) { countAllocations = starting; };
    // A panel listens (the plug-in then writes its status and display each
    // block) and chooses programs (done on the host's worker, outside run).
    lv2::Lv2Urids urids;
    urids.map(world.mapFeature());
    lv2::Lv2RemoteLink panel(urids, [&](uint32_t port, uint32_t size, uint32_t protocol, const void* data) {
        if (protocol == urids.atomEventTransfer && port == lv2::kControlIn) instance.addAtom(data, size);
    });
    panel.hello();
    for (int b = 0; b < 40; ++b) {
        if (b % 10 == 5) panel.selectProgram(b / 10);
        // Every kind of input at once: ports, controllers, learn, transport.
        instance.setPort("fbck", (float)(b % 10) / 10.0f);
        instance.setPort("dly_clk", (float)(b / 10 % 2));
        instance.setPort("dlyx2", (float)(b % 2));
        instance.setPort("rate", 1.0f + (float)b / 10.0f);
        for (uint8_t cc = 100; cc < 121; ++cc)
            instance.addMidi((uint32_t)cc, 0xB0, cc, (uint8_t)(b * 3 % 128));
        instance.addPosition(5, 80.0f + (float)b, b * 2.0, 1.0f);
        instance.run(in.data(), in.data(), outL.data(), outR.data(), 1024);
    }
    EXPECT_EQ(allocations.load(), 0);
}
#endif

} // namespace
} // namespace tyx::test
