// The built plug-in, loaded with dlopen and driven through its entry point
// and dispatcher exactly as a host drives it.
#include "EditorSnapshot.h"
#include "RecordingHost.h"
#ifndef _WIN32
#include "ScopedEnvironment.h"
#endif

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using tyx::test::RecordingHost;

namespace {

// The shape of the plug-in's one exported call: it takes the host's callback and returns the new
// effect, or null when it makes none.
typedef AEffect* (*EntryPoint)(audioMasterCallback);

// Keeps the library open for as long as the object lives. The entry is a pointer into that
// library, so it must not be called after the destructor has run.
class Plugin {
public:
    Plugin()
    {
        // RTLD_NOW resolves every undefined symbol at once, so a missing one fails the load here
        // instead of at its first call in some test. RTLD_LOCAL keeps the plug-in's symbols from
        // satisfying those of libraries loaded later.
        library = dlopen(TYX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library) entry = reinterpret_cast<EntryPoint>(dlsym(library, "VSTPluginMain"));
    }
    ~Plugin()
    {
        if (library) dlclose(library);
    }
    void* library = nullptr;
    EntryPoint entry = nullptr;
};

// The local static loads the library at the first call, and every test then shares it. If the load
// failed, entry stays null and SetUp reports it.
Plugin& plugin()
{
    static Plugin loaded;
    return loaded;
}

// One effect instance, opened and closed as a host does.
struct Instance {
    explicit Instance(RecordingHost& host)
    {
        // The callback is a plain function that carries no host object, so this host is made
        // current before the entry can call back during construction.
        host.makeCurrent();
        effect = plugin().entry(RecordingHost::callback);
    }
    ~Instance()
    {
        // The entry may have returned null. After effClose the effect must not be used again.
        if (effect) dispatch(effClose);
    }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(VstInt32 opcode, VstInt32 index = 0)
    {
        // The buffer is zeroed so that a request which writes nothing reads as an empty string;
        // the tests of indices out of range rely on this.
        char buffer[256];
        std::memset(buffer, 0, sizeof buffer);
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    void set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float get(VstInt32 index) { return effect->getParameter(effect, index); }
    // The rate travels in opt and the block size in value. Both go before effMainsChanged, because
    // Tyx::resume hands the engine the rate that is set at that moment.
    void start(float rate = 44100.0f, VstInt32 block = 512)
    {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(effSetBlockSize, 0, block);
        dispatch(effMainsChanged, 0, 1);
    }
    AEffect* effect = nullptr;
};

// Stereo buffers for one block, with an impulse-and-noise input.
struct Block {
    // One sample more than asked is allocated, so that a block of 0 frames still has real buffers
    // to point at.
    explicit Block(int frames, bool inPlace = false) : frames(frames), in(2, std::vector<float>(frames + 1))
    {
        // The output buffers are made before the noise is written, so they start at zero. In
        // place, this copy of the input is left unused and the output pointers below go to the
        // input itself.
        out = inPlace ? in : std::vector<std::vector<float>>(2, std::vector<float>(frames + 1));
        uint32_t seed = 12345;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i) {
                // A fixed seed and unsigned wrap-around give the same noise on every run. The seed
                // carries on from channel 0 into channel 1, so the two channels differ.
                seed = seed * 1664525u + 1013904223u;
                // The upper 24 bits fit a float exactly. Divided by 2^24 they give 0 up to just
                // below 1, and the rest maps that to -0.4..0.4: 0x800000 gives 0.5 and so the
                // sample 0.
                in[c][i] = ((float)(seed >> 8) / 16777216.0f - 0.5f) * 0.8f;
            }
        inputs[0] = in[0].data();
        inputs[1] = in[1].data();
        outputs[0] = inPlace ? inputs[0] : out[0].data();
        outputs[1] = inPlace ? inputs[1] : out[1].data();
    }
    void process(Instance& instance) { instance.effect->processReplacing(instance.effect, inputs, outputs, frames); }
    // Reads through the output pointers, so it checks the right samples for in-place blocks too.
    bool finite() const
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite(outputs[c][i])) return false;
        return true;
    }
    int frames;
    std::vector<std::vector<float>> in, out;
    // These point into this object's own vectors. A copied Block would still refer to the samples
    // of the first, so blocks are not to be copied.
    float* inputs[2];
    float* outputs[2];
};

// GoogleTest builds a new fixture for each test, so each starts with a fresh host and an empty
// record of calls.
struct AbiTest : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can call the
        // entry without testing it.
        ASSERT_NE(nullptr, plugin().entry) << "cannot load " << TYX_PLUGIN_PATH << ": " << dlerror();
    }
    RecordingHost host;
};

} // namespace

TEST_F(AbiTest, HostWithoutVersionGetsNoEffect)
{
    // A host that reports version 0 is refused. A null callback has to give null as well instead
    // of being called.
    host.version = 0;
    EXPECT_EQ(nullptr, plugin().entry(RecordingHost::callback));
    EXPECT_EQ(nullptr, plugin().entry(nullptr));
}

TEST_F(AbiTest, BothEntryNamesAreTheSameFunction)
{
    // SetUp has already found the first name, so this cannot pass by comparing two nulls; a
    // missing second name fails.
    EXPECT_EQ(dlsym(plugin().library, "VSTPluginMain"), dlsym(plugin().library, "main"));
}

TEST_F(AbiTest, Identity)
{
    Instance fx(host);
    ASSERT_NE(nullptr, fx.effect);
    EXPECT_EQ(kEffectMagic, fx.effect->magic);
    EXPECT_EQ(vstFourCC('T', 'x', '7', '0'), fx.effect->uniqueID);
    // The same identifier as a plain number: 0x54, 0x78, 0x37 and 0x30 are the characters T, x, 7
    // and 0. It pins the byte order that the macro-like helper alone would not show.
    EXPECT_EQ(0x54783730, fx.effect->uniqueID);
    EXPECT_EQ(36, fx.effect->numParams);
    EXPECT_EQ(1, fx.effect->numPrograms);
    EXPECT_EQ(2, fx.effect->numInputs);
    EXPECT_EQ(2, fx.effect->numOutputs);
    EXPECT_EQ(1, fx.effect->version);
    EXPECT_EQ(0, fx.effect->initialDelay);
    EXPECT_TRUE(fx.effect->flags & effFlagsCanReplacing);
    EXPECT_TRUE(fx.effect->flags & effFlagsProgramChunks); // the session keeps the whole store
    EXPECT_FALSE(fx.effect->flags & effFlagsIsSynth);
    EXPECT_FALSE(fx.effect->flags & effFlagsCanDoubleReplacing);
    EXPECT_NE(nullptr, fx.effect->processReplacing);

    EXPECT_EQ("Quellon Tyx70", fx.text(effGetEffectName));
    // The temporary string is a 64-byte buffer that lives until the call has returned; here the
    // answer counts, not the text.
    EXPECT_EQ(1, fx.dispatch(effGetEffectName, 0, 0, std::string(64, 0).data()));
    const std::string product = fx.text(effGetProductString);
    // Searching backwards from position 0 can match at the start alone, so this is a test for the
    // prefix.
    EXPECT_EQ(0u, product.rfind("Quellon Tyx70 - ", 0)) << product;
    EXPECT_LE(product.size(), 63u);
    EXPECT_FALSE(fx.text(effGetVendorString).empty());
}

TEST_F(AbiTest, HostQueries)
{
    Instance fx(host);
    EXPECT_EQ(2400, fx.dispatch(effGetVstVersion));
    EXPECT_EQ(kPlugCategUnknown, fx.dispatch(effGetPlugCategory));
    EXPECT_EQ(0, fx.dispatch(effGetTailSize));
    EXPECT_EQ(0, fx.dispatch(effSetBypass, 0, 1));
    void* chunk = nullptr;
    // The effect hands out a pointer through ptr and returns the length: header 5, program number
    // 1, bank 1637 and MIDI settings 77 make 1720.
    EXPECT_EQ(1720, fx.dispatch(effGetChunk, 0, 0, &chunk));
    EXPECT_NE(nullptr, chunk);
    EXPECT_EQ(0, fx.dispatch(effSetChunk, 0, 16, &chunk)); // 16 bytes that are no state: refused
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(1, fx.dispatch(effCanBeAutomated, i)) << i;

    // MIDI input is declared whatever the host answers about itself
    // (scanners ask first); other texts get 0.
    struct CanDo {
        const char* text;
        VstIntPtr answer;
    } canDos[] = {{"receiveVstMidiEvent", 1}, {"receiveVstEvents", 1}, {"receiveVstTimeInfo", 0},
                  {"sendVstMidiEvent", 0},    {"bypass", 0},           {"", 0}};
    for (VstIntPtr sendsMidi : {0, 1}) {
        host.sendsMidi = sendsMidi;
        for (const CanDo& c : canDos) {
            // A writable copy, because the dispatcher takes its pointer as non-const.
            std::string text = c.text;
            EXPECT_EQ(c.answer, fx.dispatch(effCanDo, 0, 0, text.data()))
                << c.text << ", host sends MIDI " << sendsMidi;
        }
    }
}

#if TYX_PLUGIN_HAS_EDITOR
TEST_F(AbiTest, EditorAsTheHostSeesIt)
{
#ifndef _WIN32
    // No display: a desktop's Xft.dpi would be the scale of a panel the host gives none.
    tyx::test::ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
#endif
    Instance fx(host);
#ifdef _WIN32
    EXPECT_TRUE(fx.effect->flags & effFlagsHasEditor) << "Windows can always show the editor's window";
#else
    // Built with its X11 editor: the flag is set whether or not DISPLAY is
    // (scanners often run without one); opening then fails cleanly.
    EXPECT_TRUE(fx.effect->flags & effFlagsHasEditor);
#endif
    // No parent window is passed, ptr being null, so the open has to be refused.
    EXPECT_EQ(0, fx.dispatch(effEditOpen)) << "no window to open yet";
    ERect* rect = nullptr;
    ASSERT_EQ(1, fx.dispatch(effEditGetRect, 0, 0, &rect)) << "the rectangle is known before any open";
    ASSERT_NE(nullptr, rect);
    EXPECT_EQ(870, rect->right - rect->left);
    EXPECT_EQ(101, rect->bottom - rect->top);
}

// REAPER's scale message, effVendorSpecific('PreS', 'AeCs', opt = factor),
// before any open: taken (1) and the rectangle answers the nearest scale at
// once; refused (0) and the rectangle left as it was for what is no factor
// or another message. The host is asked for no new size while closed.
TEST_F(AbiTest, ReapersScaleMessageSizesTheRectangleBeforeAnyOpen)
{
#ifndef _WIN32
    // No display: a desktop's Xft.dpi would be the scale of a panel the host gives none.
    tyx::test::ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
#endif
    constexpr VstInt32 kScaleIndex = 0x50726553;  // 'PreS'
    constexpr VstIntPtr kScaleValue = 0x41654373; // 'AeCs'
    // One message and what is expected after it. The steps run in order on one instance, so a
    // refused message expects the size left by the step before it, and the rows cannot be
    // reordered freely.
    struct Step {
        VstInt32 index;
        VstIntPtr value;
        float factor;
        VstIntPtr answer;
        // The panel's 870 by 101 times the scale. At 150 % the height is 151.5, expected as 152.
        int width, height;
    };
    const Step steps[] = {
        {kScaleIndex, kScaleValue, 2.0f, 1, 1740, 202},
        {kScaleIndex, kScaleValue, 0.0f, 0, 1740, 202},
        {kScaleIndex, kScaleValue, -1.5f, 0, 1740, 202},
        {kScaleIndex, kScaleValue, NAN, 0, 1740, 202},
        {kScaleIndex, kScaleValue, INFINITY, 0, 1740, 202},
        {kScaleIndex, kScaleValue, 1.5f, 1, 1305, 152},
        {kScaleIndex, kScaleValue + 1, 2.0f, 0, 1305, 152}, // another vendor's message
        {kScaleIndex + 1, kScaleValue, 2.0f, 0, 1305, 152},
        {kScaleIndex, kScaleValue, 1.3f, 1, 1305, 152}, // nearest: 150 %
        {kScaleIndex, kScaleValue, 1.0f, 1, 870, 101},
        {kScaleIndex, kScaleValue, 3.0f, 1, 1740, 202}, // beyond 200 %: 200 %
    };
    Instance fx(host);
    for (const Step& step : steps) {
        // The factor travels in opt; index and value together mark the message, and the rows with
        // either one changed must be refused.
        EXPECT_EQ(step.answer, fx.dispatch(effVendorSpecific, step.index, step.value, nullptr, step.factor))
            << "factor " << step.factor;
        ERect* rect = nullptr;
        ASSERT_EQ(1, fx.dispatch(effEditGetRect, 0, 0, &rect));
        ASSERT_NE(nullptr, rect);
        EXPECT_EQ(step.width, rect->right - rect->left) << "factor " << step.factor;
        EXPECT_EQ(step.height, rect->bottom - rect->top) << "factor " << step.factor;
        EXPECT_EQ(0, rect->left);
        EXPECT_EQ(0, rect->top);
    }
    EXPECT_TRUE(host.callsOf(audioMasterSizeWindow).empty());
    // Another instance has a hint of its own.
    RecordingHost other;
    // Its host has its own record, and its rectangle must have the plain width although the first
    // instance was last scaled to 200 %.
    Instance second(other);
    ERect* rect = nullptr;
    ASSERT_EQ(1, second.dispatch(effEditGetRect, 0, 0, &rect));
    EXPECT_EQ(870, rect->right - rect->left);
}
#else
// Built without the editor (TYX_BUILD_EDITOR=OFF): the host is told there is
// none, and every editor request is refused without harm.
TEST_F(AbiTest, NoEditorAsTheHostSeesIt)
{
    Instance fx(host);
    EXPECT_FALSE(fx.effect->flags & effFlagsHasEditor);
    int parent = 0;
    // The address of a local serves as a parent that is not null, so the refusal cannot be due to
    // a missing window.
    EXPECT_EQ(0, fx.dispatch(effEditOpen, 0, 0, &parent));
    ERect* rect = nullptr;
    EXPECT_EQ(0, fx.dispatch(effEditGetRect, 0, 0, &rect));
    // The caller's pointer must be left as it was when the request is refused.
    EXPECT_EQ(nullptr, rect);
    // Four bytes for each pixel of the full panel: the request is complete, so it fails for want
    // of a panel and not for its arguments.
    std::vector<uint8_t> pixels(870 * 101 * 4);
    EditorSnapshot snapshot{870, 101, pixels.data()};
    EXPECT_EQ(0, fx.dispatch(effVendorSpecific, kEditorSnapshotRequest, 0, &snapshot));
    EXPECT_EQ(0, fx.dispatch(effVendorSpecific, 0x50726553, 0x41654373, nullptr, 2.0f))
        << "no panel to scale: REAPER scales its generic one";
    EXPECT_EQ(0, fx.dispatch(effEditIdle));
    EXPECT_EQ(0, fx.dispatch(effEditClose));
}
#endif

TEST_F(AbiTest, ParameterNamesAndLabels)
{
    // Written out here instead of taken from kParameters, so that a change to the table is
    // noticed.
    const char* names[18] = {"Input", "Output", "Mix",   "DlyTime",  "Dlyx2", "DlyInv",
                             "Fbck",  "HiCut",  "FbInv", "ManVCO",   "Depth", "Waveform",
                             "Rate",  "RptInf", "Power", "Dly<>Clk", "Num",   "Den"};
    const char* labels[18] = {"dB", "dB", "%", "ms", " ", " ", "dB", " ", " ",
                              "X",  "%",  "",  "Hz", " ", " ", " ",  " ", " "};
    Instance fx(host);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(names[i], fx.text(effGetParamName, i));
        EXPECT_EQ(labels[i], fx.text(effGetParamLabel, i)) << i;
        // Controller assignments sit 18 places above their sound parameters, so Mix at 2 has its
        // own at 20.
        EXPECT_EQ(std::string("CC# ") + names[i], fx.text(effGetParamName, 18 + i));
        EXPECT_EQ(" ", fx.text(effGetParamLabel, 18 + i));
    }
    EXPECT_EQ("CC# Mix", fx.text(effGetParamName, 20));
    // For these indices the name and display are not written and read as empty from the zeroed
    // buffer, while a label of one space is written.
    for (int index : {-1, 36, 1000}) {
        EXPECT_EQ("", fx.text(effGetParamName, index)) << index;
        EXPECT_EQ(" ", fx.text(effGetParamLabel, index)) << index;
        EXPECT_EQ("", fx.text(effGetParamDisplay, index)) << index;
    }
}

TEST_F(AbiTest, DisplayTexts)
{
    // Worked values: Input 0.25 is a gain of 4 * 0.0625 = 0.25, or -12.04 dB; DlyTime 0.25 is 800
    // of 3200 ms, and 1.5 is limited to 1 first. Waveform passes from sin to env over the lower
    // half and from env to sqr over the upper, so 0.25 and 0.75 are even blends. Num 1.0 is
    // limited to the last of 5 steps and Den 1.0 to the last of 13.
    struct Case {
        int index;
        float value;
        const char* text;
    } cases[] = {
        {0, 0.5f, "0.00"},
        {0, 1.0f, "12.04"},
        {0, 0.0f, "-oo"},
        {1, 0.25f, "-12.04"},
        {2, 0.0f, "dry"},
        {2, 1.0f, "wet"},
        {2, 0.25f, "dry:75 - 25:wet"},
        {3, 0.25f, "800"},
        {3, 1.5f, "3200"},
        {4, 0.75f, "on"},
        {4, 0.25f, "off"},
        {6, 1.0f, "0.00"},
        {6, 0.0f, "-oo"},
        {6, 0.5f, "-6.02"},
        {9, 1.0f, "1.50"},
        {9, 0.0f, "0.50"},
        {10, 0.5f, "50"},
        {10, 1.0f, "100"},
        {11, 0.0f, "sin"},
        {11, 0.25f, "sin:50 - 50:env"},
        {11, 0.5f, "env"},
        {11, 0.75f, "env:50 <> 50:sqr"},
        {11, 1.0f, "sqr"},
        {12, 0.0f, "0.10"},
        {12, 0.5f, "1.00"},
        {12, 1.0f, "10.00"},
        {13, 1.0f, "on"},
        {14, 0.0f, "off"},
        {15, 0.75f, "clk"},
        {15, 0.0f, "dly"},
        {16, 1.0f, "9"},
        {16, 0.0f, "1"},
        {17, 0.0f, "1"},
        {17, 1.0f, "96"},
    };
    Instance fx(host);
    for (const Case& c : cases) {
        fx.set(c.index, c.value);
        EXPECT_EQ(c.text, fx.text(effGetParamDisplay, c.index)) << "parameter " << c.index << " = " << c.value;
        // The order matters: Dly<>Clk takes effect only without the hold, so RptInf is released
        // before the mode is set. Left in clock mode, the effect would ignore a later DlyTime.
        fx.set(13, 0.0f); // RptInf off, then back to delay mode, for the next case
        fx.set(15, 0.0f);
    }
}

TEST_F(AbiTest, ControllerDisplayLeavesTheHostsText)
{
    Instance fx(host);
    char buffer[32] = "unchanged";
    // A request for a controller's display writes nothing, so the marker text must survive.
    fx.dispatch(effGetParamDisplay, 20, 0, buffer);
    EXPECT_STREQ("unchanged", buffer);
    // The centre of step 104 of 129, (104 + 0.5) / 129, as stepValue computes it.
    EXPECT_EQ(104.5f / 129.0f, fx.get(20)) << "Mix on controller 104 by default";
}

TEST_F(AbiTest, StringsNeverRunPastTheirLimit)
{
    // Longest texts allowed, in characters: names 12, labels 2, displays 16,
    // program names 24, effect name 31, vendor and product 63.
    const char kGuard = 0x5A;
    // Fills the buffer with a pattern and looks for any change beyond the limit. For a limit of
    // 12, bytes 13 and up must be untouched and a terminator must lie in 0..12.
    auto guarded = [&](Instance& fx, VstInt32 opcode, VstInt32 index, int limit) {
        char buffer[300];
        std::memset(buffer, kGuard, sizeof buffer);
        // An empty string to begin with, so that a request which writes nothing still passes the
        // check for a terminator.
        buffer[0] = 0;
        fx.dispatch(opcode, index, 0, buffer);
        for (int i = limit + 1; i < (int)sizeof buffer; ++i)
            if (buffer[i] != kGuard) {
                ADD_FAILURE() << "opcode " << opcode << " index " << index << " wrote byte " << i;
                return;
            }
        EXPECT_NE(nullptr, std::memchr(buffer, 0, limit + 1)) << "terminated, opcode " << opcode;
    };
    Instance fx(host);
    // Both ends of the range, values around the switching point at one half, fractions with many
    // digits, and 7.0 far outside 0..1.
    const float probes[] = {0.0f, 1e-7f, 0.123456f, 0.25f, 0.4999f, 0.5f, 0.6789f, 0.75f, 0.9999f, 1.0f, 7.0f};
    for (float v : probes)
        for (int i = 0; i < 36; ++i) {
            fx.set(i, v);
            guarded(fx, effGetParamDisplay, i, 16);
            guarded(fx, effGetParamName, i, 12);
            guarded(fx, effGetParamLabel, i, 2);
        }
    // Runs past both ends of the 17 programs, so refused indices are held to the same limit.
    for (int i = -2; i < 40; ++i)
        guarded(fx, effGetProgramNameIndexed, i, 24);
    char longName[] = "a program name far longer than twenty-four characters";
    // The name is cut when it is stored, and the read that follows must fit 24 characters and a
    // terminator.
    fx.dispatch(effSetProgramName, 0, 0, longName);
    guarded(fx, effGetProgramName, 0, 24);
    guarded(fx, effGetEffectName, 0, 31);
    guarded(fx, effGetVendorString, 0, 63);
    guarded(fx, effGetProductString, 0, 63);
}

TEST_F(AbiTest, ParameterProperties)
{
    Instance fx(host);
    // Hosts may pass an uncleared record: a pattern, not zeros.
    auto query = [&](int index, VstParameterProperties& p) {
        // Stale bits would show up in the flags and in fields the effect does not set.
        std::memset(&p, 0x77, sizeof p);
        return fx.dispatch(effGetParameterProperties, index, 0, &p);
    };
    // What an answered record holds: the given fields, every other byte 0.
    auto expectOnly = [](const VstParameterProperties& p, VstParameterProperties expected, int index) {
        // Compares the whole record as bytes, which is why every expected record is cleared with
        // memset before its fields are set.
        EXPECT_EQ(0, std::memcmp(&p, &expected, sizeof p)) << "parameter " << index << " flags " << p.flags;
    };
    VstParameterProperties p, expected;
    ASSERT_EQ(1, query(3, p));
    std::memset(&expected, 0, sizeof expected);
    // Tyx::getParameterProperties sets stepFloat and the flags; the small step is expected to
    // equal it and the large one to be ten times as much.
    expected.stepFloat = expected.smallStepFloat = 1.0f / 6401.0f;
    expected.largeStepFloat = 10.0f / 6401.0f;
    expected.flags = kVstParameterUsesFloatStep;
    expectOnly(p, expected, 3);
    // The same seven parameters as isSwitch in Tyx.cpp; Waveform, 11, is among the refused ones
    // below.
    for (int index : {4, 5, 7, 8, 13, 14, 15}) {
        ASSERT_EQ(1, query(index, p)) << index;
        std::memset(&expected, 0, sizeof expected);
        expected.flags = kVstParameterIsSwitch | kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
        expected.maxInteger = expected.stepInteger = expected.largeStepInteger = 1;
        expectOnly(p, expected, index);
        // The values a host reads agree with the declared range: 0 and 1.
        for (float given : {0.0f, 0.25f, 0.4999f, 0.5f, 0.75f, 1.0f}) {
            fx.set(13, 0.0f); // no hold, so that Dly<>Clk takes effect
            fx.set(index, given);
            // 0.4999 and 0.5 lie on either side of the switching point. What is read back is 0 or
            // 1, not the value given.
            EXPECT_EQ(given >= 0.5f ? 1.0f : 0.0f, fx.get(index)) << index << " set to " << given;
        }
    }
    for (int index : {16, 17}) {
        ASSERT_EQ(1, query(index, p));
        // Num and Den are answered with flags 0, so the expected record is zero throughout.
        std::memset(&expected, 0, sizeof expected);
        expectOnly(p, expected, index);
    }
    for (int index : {0, 1, 2, 6, 9, 10, 11, 12, 18, 35, 36, -1}) {
        VstParameterProperties before;
        query(index, before);
        VstParameterProperties after = before;
        // A refusal must not alter a single byte, so the record is compared with its copy.
        EXPECT_EQ(0, fx.dispatch(effGetParameterProperties, index, 0, &after)) << index;
        EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before)) << "record untouched, " << index;
    }
}

TEST_F(AbiTest, ProgramsAsTheHostSeesThem)
{
    Instance fx(host);
    EXPECT_EQ("*init", fx.text(effGetProgramName));
    char name[64];
    // The names of all 17 programs can be read by index although the host is told of one program:
    // 16 is the last, and 17 and -1 are refused.
    EXPECT_EQ(1, fx.dispatch(effGetProgramNameIndexed, 4, 0, name));
    EXPECT_STREQ("dotted 8th slow tape", name);
    EXPECT_EQ(1, fx.dispatch(effGetProgramNameIndexed, 16, 0, name));
    EXPECT_EQ(0, fx.dispatch(effGetProgramNameIndexed, 17, 0, name));
    EXPECT_EQ(0, fx.dispatch(effGetProgramNameIndexed, -1, 0, name));

    const float before = fx.get(6);
    // setProgram ignores its argument and getProgram returns 0, so neither the sound nor the name
    // may follow the 3.
    fx.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(0, fx.dispatch(effGetProgram));
    EXPECT_EQ(before, fx.get(6)) << "a host program change leaves the sound alone";
    EXPECT_EQ("*init", fx.text(effGetProgramName));
}

TEST_F(AbiTest, StartsWithFactoryProgramZero)
{
    Instance fx(host);
    // The switches as the host sees them (the bank holds 0.25 and 0.75).
    const float init[18] = {0.5f, 0.5f, 0.5f, 0.624961f, 0, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0, 0, 1, 0, 0.1f, 0.038462f};
    // Compared exactly. Num at 0.1 and Den at 0.038462 are the centres of their first steps, 0.5 /
    // 5 and, to six places, 0.5 / 13.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(init[i], fx.get(i)) << i;
}

TEST_F(AbiTest, NonFiniteParameterValuesAreIgnored)
{
    Instance fx(host);
    fx.start();
    const float mix = fx.get(2);
    fx.set(2, std::nanf(""));
    fx.set(2, INFINITY);
    fx.set(2, -INFINITY);
    // Infinities are dropped, not limited: had either been clamped, Mix would now read 0 or 1. A
    // finite 5.0, by contrast, is limited to 1.
    EXPECT_EQ(mix, fx.get(2));
    fx.set(0, 5.0f);
    EXPECT_EQ(1.0f, fx.get(0)) << "limited to 0..1";
    Block block(512);
    // Runs audio after the bad values, since one that had reached the engine could show up in the
    // output before it did in a parameter.
    block.process(fx);
    EXPECT_TRUE(block.finite());
}

TEST_F(AbiTest, HostOrdersAndBlockSizesNeverBreakTheOutput)
{
    // Real hosts call in many orders; each sequence must leave finite output.
    struct Order {
        // A named sequence of host calls. The lambdas capture nothing, so they convert to this
        // plain function pointer.
        const char* name;
        void (*run)(Instance&);
    } orders[] = {
        {"rate and block before open",
         [](Instance& fx) {
             fx.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             fx.dispatch(effSetBlockSize, 0, 256);
             fx.dispatch(effOpen);
             fx.dispatch(effMainsChanged, 0, 1);
         }},
        {"open then rate",
         [](Instance& fx) {
             fx.dispatch(effOpen);
             fx.start(96000.0f, 64);
         }},
        {"no resume at all", [](Instance& fx) { fx.dispatch(effOpen); }},
        {"resume at every playback start",
         [](Instance& fx) {
             fx.dispatch(effOpen);
             for (int i = 0; i < 5; ++i) {
                 // Starts again without a new instance, so the engine has to cope with resuming
                 // over its earlier state.
                 fx.start(44100.0f, 128);
                 Block b(100);
                 b.process(fx);
                 fx.dispatch(effMainsChanged, 0, 0);
             }
             fx.dispatch(effMainsChanged, 0, 1);
         }},
        {"odd rates",
         [](Instance& fx) {
             // Each start follows the last without a suspend between, down to a rate and block
             // size of 0, and the final one leaves an ordinary rate.
             fx.start(4000.0f, 32);
             fx.start(250000.0f, 32);
             fx.start(0.0f, 0);
             fx.start(22050.0f, 1);
         }},
    };
    // Nothing, single samples, neighbours of 512, and sizes far above any block size announced in
    // the sequences, which is 256 at most.
    const int sizes[] = {0, 1, 2, 3, 17, 64, 511, 512, 513, 4097, 20000};
    for (const Order& order : orders)
        for (bool inPlace : {false, true}) {
            Instance fx(host);
            // Reads a parameter before the sequence has even sent effOpen, which must do no harm.
            fx.get(3);
            order.run(fx);
            fx.set(6, 0.9f); // long feedback so that the line carries signal
            // 0.01 of 3200 ms is 32 ms, short enough for the signal to come round again while the
            // blocks run.
            fx.set(3, 0.01f);
            for (int frames : sizes) {
                // The blocks follow one another on the same instance, so each one meets the delay
                // line as the earlier sizes left it.
                Block block(frames, inPlace);
                block.process(fx);
                EXPECT_TRUE(block.finite()) << order.name << ", " << frames << " frames, in place " << inPlace;
            }
        }
}

TEST_F(AbiTest, UnconnectedPinsGiveMonoBlocks)
{
    Instance fx(host);
    fx.start();
    fx.set(14, 0.0f); // Power off: the pass-through shows the channel routing exactly
    // The effect asks about its pins in every block, so a changed answer counts from the next
    // block on without a restart.
    host.rightOutputConnected = false;
    Block block(64);
    // A marker that the effect must leave alone. 65 is the length the vector already has, so it is
    // refilled in place and outputs[1] still points at it.
    block.out[1].assign(65, 123.0f);
    block.process(fx);
    for (int i = 0; i < 64; ++i) {
        // With one output connected, it carries half of each input; with the effect off the sum
        // must match exactly.
        EXPECT_EQ(0.5f * block.in[0][i] + 0.5f * block.in[1][i], block.out[0][i]) << i;
        EXPECT_EQ(123.0f, block.out[1][i]) << "output 1 is not written";
    }
    host.rightOutputConnected = true;
    // Input 1 still holds noise of its own, so a right channel taken from the wrong buffer would
    // show.
    host.rightInputConnected = false;
    Block second(64);
    second.process(fx);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(second.in[0][i], second.out[0][i]);
        EXPECT_EQ(second.in[0][i], second.out[1][i]) << "the right channel takes input 0";
    }
}

TEST_F(AbiTest, AsksTheHostForTimeTwiceABlockAndForMidiOnResume)
{
    Instance fx(host);
    fx.start();
    EXPECT_EQ(1u, host.callsOf(audioMasterWantMidi).size());
    // Drops the calls made by construction and start, so that the counts below belong to one
    // block.
    host.calls.clear();
    Block block(128);
    block.process(fx);
    const auto timeCalls = host.callsOf(audioMasterGetTime);
    // One request for the tempo and one for the position, each naming just the field it needs, in
    // the order of gatherBlockFacts.
    ASSERT_EQ(2u, timeCalls.size());
    EXPECT_EQ(kVstTempoValid, timeCalls[0].value);
    EXPECT_EQ(kVstPpqPosValid, timeCalls[1].value);
    // The right input and the right output are asked about; the left ones are taken as connected.
    EXPECT_EQ(2u, host.callsOf(audioMasterPinConnected).size());
}

TEST_F(AbiTest, TwoInstancesShareNothing)
{
    Instance a(host), b(host);
    a.start();
    b.start();
    for (Instance* fx : {&a, &b}) {
        // 32 ms is about 1411 samples at 44100 Hz, well inside the 4096 of one block.
        fx->set(3, 0.01f); // 32 ms, so echoes come within the block
        fx->set(2, 1.0f);  // wet only
    }
    a.set(6, 1.0f);
    // Feedback was raised on a after both were set up alike, so b must still have the 0 of its
    // factory program.
    EXPECT_EQ(0.0f, b.get(6));
    Block loud(4096);
    Block silence(4096);
    // Clears the samples in place, so the input pointers stay valid.
    for (auto& channel : silence.in)
        std::fill(channel.begin(), channel.end(), 0.0f);
    // The loud block goes first: if the two shared a delay line, it would hold a's noise by the
    // time b runs on silence.
    loud.process(a);
    silence.process(b);
    // The peaks of the left outputs. The wide gap between the two limits, 0.05 and 0.000001, tells
    // an echo from a tiny residue without asking for exact zeros.
    float aLoudest = 0, bLoudest = 0;
    for (int i = 0; i < 4096; ++i) {
        aLoudest = std::max(aLoudest, std::fabs(loud.outputs[0][i]));
        bLoudest = std::max(bLoudest, std::fabs(silence.outputs[0][i]));
    }
    EXPECT_GT(aLoudest, 0.05f) << "instance a echoes its input";
    EXPECT_LT(bLoudest, 1e-6f) << "instance b heard instance a";
}
