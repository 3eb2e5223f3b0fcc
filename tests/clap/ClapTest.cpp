// Tyx70.clap through its real entry point, driven by our own CLAP host:
// entry, factory and descriptor, ports, parameters and their texts, events
// at offsets, flush, MIDI, state, presets, tail; and the same sound as the
// VST 2.4 build, loaded beside it.
#include "ClapTestHost.h"
#include "FactoryBank.h"
#include "FloatBits.h"
#include "MidiEventList.h"
#include "RecordingHost.h"
#include "VstReference.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using tyx::test::ClapEventList;
using tyx::test::ClapInstance;
using tyx::test::ClapLibrary;
using tyx::test::ClapOutputList;
using tyx::test::ClapTestHost;
using tyx::test::noise;
using tyx::test::VstPlugin;

namespace {

const ClapLibrary& library()
{
    static ClapLibrary loaded(TYX_CLAP_PATH);
    return loaded;
}

constexpr clap_id kInput = 0, kMix = 2, kDlyTime = 3, kDlyx2 = 4, kFbck = 6, kManVCO = 9, kDepth = 10, kWaveform = 11,
                  kRate = 12, kRptInf = 13, kDlyClk = 15, kNum = 16, kDen = 17;

std::vector<std::string> features(const clap_plugin_descriptor_t* d)
{
    std::vector<std::string> list;
    for (const char* const* f = d->features; f && *f; ++f)
        list.push_back(*f);
    return list;
}

} // namespace

TEST(ClapEntry, LoadsAndAnswersOnlyItsOwnFactoriesAndId)
{
    ASSERT_TRUE(library().loaded()) << library().error;
    EXPECT_EQ(library().entry->clap_version.major, 1u);
    EXPECT_EQ(library().rawFactory("clap.no-such-factory"), nullptr);
    EXPECT_EQ(library().rawFactory(""), nullptr);
    const clap_plugin_factory_t* factory = library().factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, "net.tyx-auralworks.tyx70");
    EXPECT_STREQ(d->name, "Tyx70");
    EXPECT_STRNE(d->vendor, "");
    EXPECT_STRNE(d->version, "");
    EXPECT_EQ(features(d), (std::vector<std::string>{"audio-effect", "delay", "stereo"}));

    ClapTestHost host;
    const std::string wrong = std::string(d->id) + "x1";
    EXPECT_EQ(factory->create_plugin(factory, host.host(), wrong.c_str()), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.host(), "net.tyx-auralworks"), nullptr);
    ClapInstance instance(library(), host);
    ASSERT_TRUE(instance.initialised);
    EXPECT_EQ(instance.plugin->desc, d);
    EXPECT_NE(instance.plugin->on_main_thread, nullptr);
    EXPECT_EQ(instance.plugin->get_extension(instance.plugin, "clap.no-such-extension"), nullptr);
}

// What a scanning host sees, with a host that offers no extension at all.
TEST(ClapEntry, ScanningHostSeesStereoPortsMidiInputAndParameters)
{
    ClapTestHost host(false);
    ClapInstance instance(library(), host);
    ASSERT_TRUE(instance.initialised);
    auto ports = instance.extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    for (bool input : {true, false}) {
        ASSERT_EQ(ports->count(instance.plugin, input), 1u);
        clap_audio_port_info_t info;
        ASSERT_TRUE(ports->get(instance.plugin, 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        EXPECT_EQ(info.flags & CLAP_AUDIO_PORT_IS_MAIN, (uint32_t)CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_NE(info.id, CLAP_INVALID_ID);
        clap_audio_port_info_t other;
        ASSERT_TRUE(ports->get(instance.plugin, 0, !input, &other));
        EXPECT_EQ(info.in_place_pair, other.id); // both sides name each other
        EXPECT_FALSE(ports->get(instance.plugin, 1, input, &info));
    }
    auto notes = instance.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->count(instance.plugin, true), 1u);
    EXPECT_EQ(notes->count(instance.plugin, false), 0u);
    clap_note_port_info_t note;
    ASSERT_TRUE(notes->get(instance.plugin, 0, true, &note));
    EXPECT_EQ(note.preferred_dialect, (uint32_t)CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ(note.supported_dialects & CLAP_NOTE_DIALECT_MIDI, (uint32_t)CLAP_NOTE_DIALECT_MIDI);
    ASSERT_NE(instance.params(), nullptr);
    EXPECT_EQ(instance.params()->count(instance.plugin), 18u);
    ASSERT_NE(instance.state(), nullptr);
    auto latency = instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    ASSERT_TRUE(instance.activate());
    EXPECT_EQ(latency->get(instance.plugin), 0u);
}

TEST(ClapParams, InfoMatchesTheVstParameters)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    VstPlugin vst(TYX_VST_PATH);
    ASSERT_NE(vst.effect, nullptr);
    const auto* params = instance.params();
    struct Expected {
        const char* name;
        bool stepped;
        double max;
    };
    const Expected expected[18] = {
        {"Input", false, 1},   {"Output", false, 1},   {"Mix", false, 1},  {"DlyTime", false, 1}, {"Dlyx2", true, 1},
        {"DlyInv", true, 1},   {"Fbck", false, 1},     {"HiCut", true, 1}, {"FbInv", true, 1},    {"ManVCO", false, 1},
        {"Depth", false, 1},   {"Waveform", false, 1}, {"Rate", false, 1}, {"RptInf", true, 1},   {"Power", true, 1},
        {"Dly<>Clk", true, 1}, {"Num", true, 4},       {"Den", true, 12},
    };
    std::vector<clap_id> ids;
    for (uint32_t i = 0; i < 18; ++i) {
        clap_param_info_t info;
        ASSERT_TRUE(params->get_info(instance.plugin, i, &info));
        SCOPED_TRACE(info.name);
        EXPECT_STREQ(info.name, expected[i].name);
        char vstName[64] = {};
        vst.dispatch(effGetParamName, (VstInt32)i, 0, vstName);
        EXPECT_STREQ(info.name, vstName);
        EXPECT_EQ(info.id, i); // stable: the parameter's number
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, expected[i].stepped);
        EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ(info.flags & CLAP_PARAM_IS_READONLY, 0u);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_EQ(info.max_value, expected[i].max);
        EXPECT_GE(info.default_value, info.min_value);
        EXPECT_LE(info.default_value, info.max_value);
        // Right after init the instance holds its defaults.
        EXPECT_EQ(instance.value(info.id), info.default_value);
        ids.push_back(info.id);
    }
    clap_param_info_t none;
    EXPECT_FALSE(params->get_info(instance.plugin, 18, &none));
    double v = 0;
    EXPECT_FALSE(params->get_value(instance.plugin, 18, &v));
}

// The texts are the VST build's, value for value; text to value and back
// gives the same text.
TEST(ClapParams, TextsAreTheVstTextsAndReadBack)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    VstPlugin vst(TYX_VST_PATH);
    ASSERT_NE(vst.effect, nullptr);
    const auto* params = instance.params();
    const float values[] = {0.0f, 0.013f, 0.1f, 0.25f, 0.333f, 0.5f, 0.62496096f, 0.7f, 0.875f, 0.999f, 1.0f};
    for (clap_id id = 0; id < 18; ++id) {
        clap_param_info_t info;
        params->get_info(instance.plugin, id, &info);
        for (float v : values) {
            SCOPED_TRACE(std::string(info.name) + " at " + std::to_string(v));
            vst.set((VstInt32)id, v);
            const std::string vstText = vst.display((VstInt32)id);
            // The host's value for v: what get_value answers once it is set.
            ClapEventList events;
            events.paramValue(0, id, 0.0);
            double hostValue = v;
            if (info.flags & CLAP_PARAM_IS_STEPPED) {
                ASSERT_TRUE(params->text_to_value(instance.plugin, id, vstText.c_str(), &hostValue));
            }
            EXPECT_EQ(instance.text(id, hostValue), vstText);
            double back = -1;
            ASSERT_TRUE(params->text_to_value(instance.plugin, id, vstText.c_str(), &back));
            EXPECT_EQ(instance.text(id, back), vstText);
        }
    }
    double out = 0;
    EXPECT_FALSE(params->text_to_value(instance.plugin, kFbck, "loud", &out));
    EXPECT_FALSE(params->text_to_value(instance.plugin, kRptInf, "maybe", &out));
    EXPECT_FALSE(params->text_to_value(instance.plugin, 18, "1", &out));
    char tiny[2];
    EXPECT_FALSE(params->value_to_text(instance.plugin, kMix, 0.3, tiny, sizeof tiny));
    // A value that is no number has no text (it used to get the lowest
    // value's, +inf too).
    for (double bad : {(double)NAN, (double)INFINITY, -(double)INFINITY})
        for (clap_id id : {kInput, kDlyTime, kRptInf, kNum}) {
            char text[64] = "untouched";
            EXPECT_FALSE(params->value_to_text(instance.plugin, id, bad, text, sizeof text)) << id << " at " << bad;
        }
}

// Text to value and back gives the same text over the whole range of
// every parameter, not only at a few values.
TEST(ClapParams, EveryTextReadsBackToItself)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    const auto* params = instance.params();
    for (clap_id id = 0; id < 18; ++id) {
        clap_param_info_t info;
        params->get_info(instance.plugin, id, &info);
        int wrong = 0;
        for (int i = 0; i <= 1000; ++i) {
            const double v = info.min_value + (info.max_value - info.min_value) * i / 1000.0;
            const std::string text = instance.text(id, v);
            double back = -1;
            if (!params->text_to_value(instance.plugin, id, text.c_str(), &back) || instance.text(id, back) != text)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << info.name;
    }
}

// Flush takes parameter values inactive and active, ignores other event
// spaces and unknown ids, and get_value answers them at once.
TEST(ClapParams, FlushWithAndWithoutProcessing)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    ClapEventList events;
    events.paramValue(0, kFbck, 0.4);
    events.paramValue(0, kNum, 3.0);
    events.paramValue(0, kDlyx2, 1.0);
    events.paramValue(0, kMix, 0.9, nullptr, 0xb33f); // another space: not ours
    events.paramValue(0, 99, 0.5);
    events.paramValue(0, kDepth, NAN);
    const double mixBefore = instance.value(kMix);
    const double depthBefore = instance.value(kDepth);
    instance.flush(&events, nullptr);
    EXPECT_FLOAT_EQ(instance.value(kFbck), 0.4);
    EXPECT_EQ(instance.value(kNum), 3.0);
    EXPECT_EQ(instance.value(kDlyx2), 1.0);
    EXPECT_EQ(instance.value(kMix), mixBefore);
    EXPECT_EQ(instance.value(kDepth), depthBefore);

    // Active, after it has processed for a while.
    ASSERT_TRUE(instance.activate(48000.0, 256));
    std::vector<float> in = noise(256, 3), outL(256), outR(256);
    for (int i = 0; i < 20; ++i)
        instance.process(in.data(), in.data(), outL.data(), outR.data(), 256);
    ClapEventList more;
    more.paramValue(0, kFbck, 0.7);
    more.paramValue(0, kDen, 12.0);
    instance.flush(&more, nullptr);
    EXPECT_FLOAT_EQ(instance.value(kFbck), 0.7);
    EXPECT_EQ(instance.value(kDen), 12.0);
}

// Parameter changes inside a block take effect at their offsets: the CLAP
// render equals the VST render with its blocks cut at those offsets.
TEST(ClapRender, EqualsTheVstRenderBitForBit)
{
    struct Case {
        const char* name;
        uint32_t block;
        std::vector<std::pair<clap_id, float>> settings;
    };
    const Case cases[] = {
        {"echo", 512, {{kDlyTime, 0.05f}, {kFbck, 0.6f}, {kMix, 0.5f}}},
        {"flanger", 64, {{kDlyTime, 0.001f}, {kDepth, 0.8f}, {kRate, 0.4f}, {kFbck, 0.7f}, {kWaveform, 0.0f}}},
        {"tape", 1000, {{kDlyTime, 0.1f}, {kDepth, 0.3f}, {kRate, 0.2f}, {kWaveform, 1.0f}, {kDlyx2, 1.0f}}},
        {"clock", 333, {{kDlyClk, 1.0f}, {kNum, 0.5f}, {kDen, 0.3f}, {kFbck, 0.5f}, {kManVCO, 0.6f}}},
    };
    const int frames = 40000;
    const std::vector<float> inL = noise(frames, 1), inR = noise(frames, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClapTestHost host;
        ClapInstance clap(library(), host);
        VstPlugin vst(TYX_VST_PATH);
        ASSERT_NE(vst.effect, nullptr);
        ClapEventList initial;
        for (auto [id, v] : c.settings) {
            vst.set((VstInt32)id, v);
            double hostValue = v;
            clap_param_info_t info;
            clap.params()->get_info(clap.plugin, id, &info);
            if (info.flags & CLAP_PARAM_IS_STEPPED) {
                const std::string text = vst.display((VstInt32)id);
                ASSERT_TRUE(clap.params()->text_to_value(clap.plugin, id, text.c_str(), &hostValue));
            }
            initial.paramValue(0, id, hostValue);
        }
        clap.flush(&initial, nullptr);
        ASSERT_TRUE(clap.activate(44100.0, c.block));
        vst.start(44100.0f, (VstInt32)c.block);

        std::vector<float> clapL(frames), clapR(frames), vstL(frames), vstR(frames);
        // A change of Fbck and of Mix inside some blocks, at an offset.
        const uint32_t offset = c.block / 3;
        for (int at = 0; at < frames; at += (int)c.block) {
            const int n = std::min<int>((int)c.block, frames - at);
            const int blockIndex = at / (int)c.block;
            const bool change = blockIndex % 7 == 3 && (int)offset < n;
            const float fb = 0.1f + 0.05f * (float)(blockIndex % 10);
            ClapEventList events;
            if (change) {
                events.paramValue(offset, kFbck, fb);
                events.paramValue(offset, kMix, 0.75);
            }
            clap.process(inL.data() + at, inR.data() + at, clapL.data() + at, clapR.data() + at, (uint32_t)n, &events);
            float* l = const_cast<float*>(inL.data()) + at;
            float* r = const_cast<float*>(inR.data()) + at;
            if (change) {
                vst.process(l, r, vstL.data() + at, vstR.data() + at, (int)offset);
                vst.set((VstInt32)kFbck, fb);
                vst.set((VstInt32)kMix, 0.75f);
                vst.process(l + offset, r + offset, vstL.data() + at + offset, vstR.data() + at + offset,
                            n - (int)offset);
            } else {
                vst.process(l, r, vstL.data() + at, vstR.data() + at, n);
            }
        }
        EXPECT_EQ(tyx::test::firstDifference(clapL, vstL), -1);
        EXPECT_EQ(tyx::test::firstDifference(clapR, vstR), -1);
        double energy = 0;
        for (float x : clapL)
            energy += x * x;
        EXPECT_GT(energy, 1.0); // it played
    }
}

// In place (the host hands the same buffers in and out) and through 64-bit
// buffers (which some hosts hand over unasked) give the same output as
// separate 32-bit buffers.
TEST(ClapRender, InPlaceAndDoublesEqualOutOfPlace)
{
    const std::vector<float> in = noise(4096, 5);
    std::vector<float> separateL(4096), separateR(4096), wideL(4096), wideR(4096);
    std::vector<float> sharedL = in, sharedR = in;
    for (int pass = 0; pass < 3; ++pass) {
        ClapTestHost host;
        ClapInstance instance(library(), host);
        instance.doubles = pass == 2;
        ClapEventList settings;
        settings.paramValue(0, kDlyTime, 0.01);
        settings.paramValue(0, kFbck, 0.5);
        instance.flush(&settings, nullptr);
        ASSERT_TRUE(instance.activate(44100.0, 512));
        for (int at = 0; at < 4096; at += 512) {
            if (pass == 1)
                instance.process(sharedL.data() + at, sharedR.data() + at, sharedL.data() + at, sharedR.data() + at,
                                 512);
            else
                instance.process(in.data() + at, in.data() + at, (pass ? wideL : separateL).data() + at,
                                 (pass ? wideR : separateR).data() + at, 512);
        }
    }
    EXPECT_EQ(tyx::test::firstDifference(sharedL, separateL), -1);
    EXPECT_EQ(tyx::test::firstDifference(sharedR, separateR), -1);
    EXPECT_EQ(tyx::test::firstDifference(wideL, separateL), -1);
    EXPECT_EQ(tyx::test::firstDifference(wideR, separateR), -1);
    double energy = 0;
    for (float x : wideL)
        energy += x * x;
    EXPECT_GT(energy, 1.0);
}

// As a validator drives it: blocks of random sizes (many of one frame),
// parameter events at random offsets, rates from odd to very high. Every
// frame of the output is written and finite, nothing past the block is
// touched, and the input stays as it was.
TEST(ClapRender, WritesEveryFrameAndNothingElse)
{
    std::mt19937 random(11);
    for (double rate : {1234.5678, 22050.0, 44100.0, 96000.0, 768000.0}) {
        SCOPED_TRACE(rate);
        ClapTestHost host;
        ClapInstance instance(library(), host);
        ASSERT_TRUE(instance.activate(rate, 2048));
        const float marker = std::nanf("7");
        for (int call = 0; call < 120; ++call) {
            const uint32_t frames = random() % 5 == 0 ? 1 : 1 + random() % 2048;
            std::vector<float> inL = noise(frames, (unsigned)call), inR = noise(frames, (unsigned)call + 1);
            const std::vector<float> inCopy = inL;
            std::vector<float> outL(frames + 8, marker), outR(frames + 8, marker);
            ClapEventList events;
            for (uint32_t t = 0; t < frames; t += 1 + random() % 700)
                events.paramValue(t, (clap_id)(random() % 18), std::uniform_real_distribution<double>(0, 12)(random));
            ASSERT_EQ(instance.process(inL.data(), inR.data(), outL.data(), outR.data(), frames, &events),
                      CLAP_PROCESS_CONTINUE);
            for (uint32_t i = 0; i < frames; ++i) {
                ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i])) << "call " << call << " frame " << i;
            }
            for (uint32_t i = frames; i < frames + 8; ++i)
                ASSERT_TRUE(std::isnan(outL[i]) && std::isnan(outR[i])) << "written past the block";
            ASSERT_EQ(tyx::test::firstDifference(inL, inCopy), -1);
        }
    }
}

// A host that hands over more frames than it announced at activation gets
// every one of them played, as the same frames in announced blocks are (32-
// and 64-bit buffers, events past the announced length at their offsets).
TEST(ClapRender, BlocksLongerThanAnnouncedArePlayedWhole)
{
    constexpr uint32_t kAnnounced = 256, kLong = 1000;
    for (bool doubles : {false, true}) {
        SCOPED_TRACE(doubles ? "64-bit" : "32-bit");
        std::vector<float> out[2][2];
        for (int whole = 0; whole < 2; ++whole) {
            ClapTestHost host;
            ClapInstance instance(library(), host);
            instance.doubles = doubles;
            ClapEventList settings;
            settings.paramValue(0, kDlyTime, 0.004);
            settings.paramValue(0, kFbck, 0.6);
            instance.flush(&settings, nullptr);
            ASSERT_TRUE(instance.activate(44100.0, kAnnounced));
            for (int b = 0; b < 6; ++b) {
                const std::vector<float> inL = noise(kLong, 70u + (unsigned)b), inR = noise(kLong, 90u + (unsigned)b);
                std::vector<float> l(kLong, 5.0f), r(kLong, 5.0f);
                ClapEventList events;
                events.paramValue(700, kMix, 0.1 * b);
                if (whole) {
                    instance.process(inL.data(), inR.data(), l.data(), r.data(), kLong, &events);
                } else {
                    for (uint32_t at = 0; at < kLong; at += kAnnounced) {
                        const uint32_t n = std::min(kAnnounced, kLong - at);
                        ClapEventList part;
                        if (at <= 700 && 700 < at + n) part.paramValue(700 - at, kMix, 0.1 * b);
                        instance.process(inL.data() + at, inR.data() + at, l.data() + at, r.data() + at, n, &part);
                    }
                }
                out[whole][0].insert(out[whole][0].end(), l.begin(), l.end());
                out[whole][1].insert(out[whole][1].end(), r.begin(), r.end());
            }
        }
        EXPECT_EQ(tyx::test::firstDifference(out[1][0], out[0][0]), -1);
        EXPECT_EQ(tyx::test::firstDifference(out[1][1], out[0][1]), -1);
    }
}

// reset clears the echoes and keeps the values: after it, silence in gives
// what a fresh instance gives for silence, however long the echo rang.
TEST(ClapRender, ResetClearsTheEchoesAndKeepsTheValues)
{
    auto loudest = [](const std::vector<float>& v) {
        float m = 0;
        for (float x : v)
            m = std::max(m, std::fabs(x));
        return m;
    };
    std::vector<float> loud = noise(1024, 2), quiet(1024, 0.0f), outL(1024), outR(1024);
    float fresh = 0, ringing = 0, afterReset = 0;
    for (int pass = 0; pass < 2; ++pass) {
        ClapTestHost host;
        ClapInstance instance(library(), host);
        ClapEventList settings;
        settings.paramValue(0, kDlyTime, 0.05);
        settings.paramValue(0, kFbck, 0.8);
        settings.paramValue(0, kMix, 1.0);
        instance.flush(&settings, nullptr);
        ASSERT_TRUE(instance.activate(44100.0, 1024));
        if (pass == 0) {
            instance.process(quiet.data(), quiet.data(), outL.data(), outR.data(), 1024);
            fresh = loudest(outL);
            continue;
        }
        instance.process(loud.data(), loud.data(), outL.data(), outR.data(), 1024);
        for (int i = 0; i < 12; ++i) {
            instance.process(quiet.data(), quiet.data(), outL.data(), outR.data(), 1024);
            ringing = std::max(ringing, loudest(outL));
        }
        instance.plugin->reset(instance.plugin);
        instance.process(quiet.data(), quiet.data(), outL.data(), outR.data(), 1024);
        afterReset = loudest(outL);
        EXPECT_FLOAT_EQ(instance.value(kFbck), 0.8);
    }
    EXPECT_GT(ringing, 0.01f); // the echo rang on
    EXPECT_LE(afterReset, fresh);
}

// A control change moves the parameter its controller drives, at its
// offset, and the host hears of it as a change not to record.
TEST(ClapMidi, ControlChangeMovesItsParameterAndIsReportedNotRecorded)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    ASSERT_TRUE(instance.activate(44100.0, 256));
    std::vector<float> in(256, 0.0f), outL(256), outR(256);
    ClapEventList events;
    events.noteOn(0, 60);              // notes mean nothing to a delay
    events.midi(10, 0x90, 60, 100);    // nor MIDI notes
    events.midi(40, 0xb3, 109, 127);   // Fbck, on channel 4
    events.midi(80, 0xb0, 106, 64);    // a controller that drives nothing
    events.midi(90, 0xb0, 105, 0, 0);  // DlyTime
    events.paramMod(100, kInput, 0.3); // modulation is not taken
    ClapOutputList out;
    EXPECT_EQ(instance.process(in.data(), in.data(), outL.data(), outR.data(), 256, &events, &out),
              CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(instance.value(kFbck), 1.0);
    EXPECT_EQ(instance.value(kDlyTime), 0.0);
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events[0].param, kFbck);
    EXPECT_EQ(out.events[0].value, 1.0);
    EXPECT_EQ(out.events[0].time, 40u);
    EXPECT_NE(out.events[0].flags & CLAP_EVENT_DONT_RECORD, 0u);
    EXPECT_EQ(out.events[1].param, kDlyTime);
    EXPECT_EQ(out.events[1].time, 90u);
    EXPECT_NE(out.events[1].flags & CLAP_EVENT_DONT_RECORD, 0u);
}

// Control changes whose data bytes are damaged (a byte with its top bit
// set, which MIDI reserves for status bytes) do what the VST build does with
// them: a controller number above 127 is no controller, a value above 127
// counts as 0, in a block as in flush. Mix (104) and Fbck (109) start away
// from 0.
TEST(ClapMidi, DamagedDataBytesActAsInTheVstBuild)
{
    struct Case {
        const char* name;
        unsigned char status, controller, value;
    };
    const Case cases[] = {
        {"plain", 0xb0, 104, 100},           {"controller with its top bit", 0xb0, 0x80 | 104, 100},
        {"controller 255", 0xb2, 0xff, 100}, {"value with its top bit", 0xb0, 104, 0xc0},
        {"value 255", 0xb5, 109, 0xff},      {"value 128", 0xb0, 109, 0x80},
    };
    for (const Case& c : cases)
        for (bool inFlush : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inFlush ? ", in flush" : ", in a block"));
            ClapTestHost host;
            ClapInstance instance(library(), host);
            ASSERT_TRUE(instance.activate(44100.0, 64));
            VstPlugin vst(TYX_VST_PATH);
            ASSERT_NE(vst.effect, nullptr);
            vst.start(44100.0f, 64);
            ClapEventList start;
            start.paramValue(0, kMix, 0.5);
            start.paramValue(0, kFbck, 0.5);
            instance.flush(&start, nullptr);
            vst.set((VstInt32)kMix, 0.5f);
            vst.set((VstInt32)kFbck, 0.5f);

            std::vector<float> in(64, 0.0f), l(64), r(64);
            ClapEventList events;
            events.midi(0, c.status, c.controller, c.value);
            if (inFlush)
                instance.flush(&events, nullptr);
            else
                instance.process(in.data(), in.data(), l.data(), r.data(), 64, &events);
            tyx::test::MidiEventList midi({{c.status, c.controller, c.value}});
            vst.dispatch(effProcessEvents, 0, 0, midi.events());
            vst.process(in.data(), in.data(), l.data(), r.data(), 64);
            for (clap_id id : {kMix, kFbck})
                EXPECT_EQ((float)instance.value(id), vst.effect->getParameter(vst.effect, (VstInt32)id)) << id;
        }
}

// A block crowded with more events than the plug-in takes at once (played
// in slices) sounds as the same block without them when they change
// nothing: each slice plays at its own song position. In clock mode the
// position decides where the clock's boundaries fall, and so where an
// infinite repeat takes hold.
TEST(ClapMidi, ACrowdedBlockPlaysAtItsSongPosition)
{
    constexpr uint32_t kFrames = 4096;
    std::vector<float> out[2][2];
    for (int crowded = 0; crowded < 2; ++crowded) {
        ClapTestHost host;
        ClapInstance instance(library(), host);
        ClapEventList settings;
        settings.paramValue(0, kDlyClk, 1.0);
        settings.paramValue(0, kNum, 0.0);
        settings.paramValue(0, kDen, 3.0); // a quarter note: 22050 frames
        settings.paramValue(0, kFbck, 0.5);
        settings.paramValue(0, kMix, 0.5);
        instance.flush(&settings, nullptr);
        ASSERT_TRUE(instance.activate(44100.0, kFrames));
        for (int b = 0; b < 30; ++b) {
            const std::vector<float> in = noise(kFrames, 40u + (unsigned)b);
            std::vector<float> l(kFrames), r(kFrames);
            ClapEventList events;
            clap_event_transport_t transport;
            std::memset(&transport, 0, sizeof transport);
            transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
            transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
            transport.tempo = 120.0;
            transport.song_pos_beats =
                (clap_beattime)b * kFrames * 2 * CLAP_BEATTIME_FACTOR / 44100; // 2 beats a second
            if (b % 6 == 2) events.paramValue(0, kRptInf, 1.0);                // taken up at the clock's next boundary
            if (b % 6 == 5) events.paramValue(0, kRptInf, 0.0);
            // A controller that drives nothing, 512 times at the start and
            // 188 times at frame 2560: the second slice starts there.
            for (uint32_t i = 0; crowded && i < 700; ++i)
                events.midi(i < 512 ? 0 : 2560, 0xb0, 3, (uint8_t)(i % 128));
            instance.process(in.data(), in.data(), l.data(), r.data(), kFrames, &events, nullptr, &transport);
            out[crowded][0].insert(out[crowded][0].end(), l.begin(), l.end());
            out[crowded][1].insert(out[crowded][1].end(), r.begin(), r.end());
        }
    }
    // Rounding apart (the block is cut at 2560: the position there is worked
    // out anew); a repeat taken up a slice late differs by far more.
    for (int c = 0; c < 2; ++c) {
        float worst = 0.0f;
        for (size_t i = 0; i < out[0][c].size(); ++i)
            worst = std::max(worst, std::fabs(out[1][c][i] - out[0][c][i]));
        EXPECT_LT(worst, 1e-5f) << "channel " << c;
    }
}

// The host's tempo moves the clock's delay: the host hears of DlyTime
// within the block, and get_value follows.
TEST(ClapMidi, TempoMovedDelayIsReportedWithinTheBlock)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    ClapEventList settings;
    settings.paramValue(0, kDlyClk, 1.0);
    instance.flush(&settings, nullptr);
    ASSERT_TRUE(instance.activate(44100.0, 128));
    clap_event_transport_t transport;
    std::memset(&transport, 0, sizeof transport);
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    std::vector<float> in(128, 0.0f), outL(128), outR(128);
    std::vector<double> seen;
    for (double tempo : {90.0, 150.0}) {
        transport.tempo = tempo;
        ClapOutputList out;
        instance.process(in.data(), in.data(), outL.data(), outR.data(), 128, nullptr, &out, &transport);
        ASSERT_FALSE(out.events.empty());
        for (const auto& e : out.events) {
            EXPECT_LT(e.time, 128u);
            if (e.type == CLAP_EVENT_PARAM_VALUE && e.param == kDlyTime) seen.push_back(e.value);
        }
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0], seen[1]); // faster tempo, shorter delay
    EXPECT_EQ(instance.value(kDlyTime), seen[1]);
}

// The state of an instance that has played and been changed goes whole
// into a fresh one, through streams that move a few bytes a call; a
// damaged or empty state is refused and changes nothing.
TEST(ClapState, RoundTripIntoAFreshInstance)
{
    ClapTestHost host;
    std::vector<uint8_t> saved;
    std::vector<double> values(18);
    {
        ClapInstance instance(library(), host);
        ASSERT_TRUE(instance.activate(44100.0, 512));
        std::vector<float> in = noise(512, 9), outL(512), outR(512);
        ClapEventList events;
        events.paramValue(17, kFbck, 0.33);
        events.paramValue(100, kDen, 7.0);
        events.paramValue(200, kRptInf, 1.0);
        events.midi(300, 0xb0, 104, 20); // Mix by its controller
        for (int i = 0; i < 30; ++i)
            instance.process(in.data(), in.data(), outL.data(), outR.data(), 512, i == 10 ? &events : nullptr);
        for (clap_id id = 0; id < 18; ++id)
            values[id] = instance.value(id);
        saved = instance.save(23);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(instance.save(), saved); // the same bytes every time
    }
    ClapTestHost freshHost;
    ClapInstance fresh(library(), freshHost);
    EXPECT_FALSE(fresh.load({}));
    std::vector<uint8_t> damaged = saved;
    damaged[0] ^= 0xff;
    EXPECT_FALSE(fresh.load(damaged));
    EXPECT_FALSE(fresh.load(std::vector<uint8_t>(saved.begin(), saved.end() - 1)));
    std::vector<uint8_t> longer = saved;
    longer.push_back(0);
    EXPECT_FALSE(fresh.load(longer));
    std::mt19937 random(4);
    std::vector<uint8_t> junk(1 << 20);
    for (auto& b : junk)
        b = (uint8_t)random();
    EXPECT_FALSE(fresh.load(junk));
    EXPECT_TRUE(freshHost.rescans.empty());
    for (clap_id id = 0; id < 18; ++id) {
        clap_param_info_t info;
        fresh.params()->get_info(fresh.plugin, id, &info);
        EXPECT_EQ(fresh.value(id), info.default_value) << info.name; // nothing taken from what was refused
    }

    ASSERT_TRUE(fresh.load(saved, 17));
    ASSERT_EQ(freshHost.rescans.size(), 1u);
    fresh.plugin->on_main_thread(fresh.plugin);
    EXPECT_EQ(freshHost.dirtyMarks, 0); // just loaded: the host's copy is the state
    EXPECT_NE(freshHost.rescans[0] & CLAP_PARAM_RESCAN_VALUES, 0u);
    for (clap_id id = 0; id < 18; ++id)
        EXPECT_EQ(fresh.value(id), values[id]) << id;
    EXPECT_EQ(fresh.save(), saved);
}

namespace {

struct Crawl {
    std::vector<clap_preset_discovery_location_t> locations;
    std::vector<std::string> names, keys, pluginIds;
    int errors = 0;
};

} // namespace

// The preset-discovery factory lists the 17 factory programs inside the
// plug-in; preset-load puts one into the current program.
TEST(ClapPresets, DiscoveryListsTheFactoryProgramsAndLoadApplies)
{
    auto factory =
        static_cast<const clap_preset_discovery_factory_t*>(library().rawFactory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(library().rawFactory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), factory);
    ASSERT_EQ(factory->count(factory), 1u);
    const auto* d = factory->get_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);

    Crawl crawl;
    clap_preset_discovery_indexer_t indexer;
    std::memset(&indexer, 0, sizeof indexer);
    indexer.clap_version = CLAP_VERSION_INIT;
    indexer.name = "tests";
    indexer.indexer_data = &crawl;
    indexer.declare_filetype = [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_filetype_t*) {
        return true;
    };
    indexer.declare_location = [](const clap_preset_discovery_indexer_t* i, const clap_preset_discovery_location_t* l) {
        static_cast<Crawl*>(i->indexer_data)->locations.push_back(*l);
        return true;
    };
    indexer.declare_soundpack = [](const clap_preset_discovery_indexer_t*, const clap_preset_discovery_soundpack_t*) {
        return true;
    };
    indexer.get_extension = [](const clap_preset_discovery_indexer_t*, const char*) -> const void* { return nullptr; };
    EXPECT_EQ(factory->create(factory, &indexer, "no.such.provider"), nullptr);
    const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer, d->id);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->desc, d);
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(crawl.locations.size(), 1u);
    EXPECT_EQ(crawl.locations[0].kind, (uint32_t)CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(crawl.locations[0].location, nullptr);

    clap_preset_discovery_metadata_receiver_t receiver;
    std::memset(&receiver, 0, sizeof receiver);
    receiver.receiver_data = &crawl;
    receiver.on_error = [](const clap_preset_discovery_metadata_receiver_t* r, int32_t, const char*) {
        ++static_cast<Crawl*>(r->receiver_data)->errors;
    };
    receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
        static_cast<Crawl*>(r->receiver_data)->names.push_back(name);
        static_cast<Crawl*>(r->receiver_data)->keys.push_back(key);
        return true;
    };
    receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver_t* r,
                                const clap_universal_plugin_id_t* id) {
        EXPECT_STREQ(id->abi, "clap");
        static_cast<Crawl*>(r->receiver_data)->pluginIds.push_back(id->id);
    };
    receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_flags = [](const clap_preset_discovery_metadata_receiver_t*, uint32_t) {};
    receiver.add_creator = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_description = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver_t*, clap_timestamp, clap_timestamp) {};
    receiver.add_feature = [](const clap_preset_discovery_metadata_receiver_t*, const char*) {};
    receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {};
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, &receiver));
    provider->destroy(provider);
    EXPECT_EQ(crawl.errors, 0);
    ASSERT_EQ(crawl.names.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(crawl.names[i], tyx::kFactoryPrograms[i].name);
        EXPECT_EQ(crawl.pluginIds[i], "net.tyx-auralworks.tyx70");
    }

    ClapTestHost host;
    ClapInstance instance(library(), host);
    auto load = instance.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(
        load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, crawl.keys[10].c_str()));
    EXPECT_EQ(host.presetsLoaded, std::vector<std::string>{crawl.keys[10]});
    ASSERT_EQ(host.rescans.size(), 1u);
    // The program's name changed: the host hears on its main thread that the
    // state is not what it saved.
    EXPECT_GT(host.callbackRequests, 0);
    EXPECT_EQ(host.dirtyMarks, 0);
    instance.plugin->on_main_thread(instance.plugin);
    EXPECT_EQ(host.dirtyMarks, 1);
    instance.plugin->on_main_thread(instance.plugin);
    EXPECT_EQ(host.dirtyMarks, 1);
    VstPlugin vst(TYX_VST_PATH); // the program's stepped values as the VST build shows them
    ASSERT_NE(vst.effect, nullptr);
    for (clap_id id = 0; id < 18; ++id) {
        clap_param_info_t info;
        instance.params()->get_info(instance.plugin, id, &info);
        const float v = tyx::kFactoryPrograms[10].values[id];
        vst.set((VstInt32)id, v);
        if (info.flags & CLAP_PARAM_IS_STEPPED)
            EXPECT_EQ(instance.text(id, instance.value(id)), vst.display((VstInt32)id)) << info.name;
        else
            EXPECT_EQ((float)instance.value(id), v) << info.name;
    }
    EXPECT_FALSE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "17"));
    EXPECT_FALSE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "1"));
    EXPECT_EQ(host.presetErrors.size(), 2u);
}

// The echo's length: finite and longer with more feedback; endless with
// infinite repeat.
TEST(ClapTail, FollowsFeedbackAndRepeat)
{
    ClapTestHost host;
    ClapInstance instance(library(), host);
    auto tail = instance.extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    ASSERT_NE(tail, nullptr);
    ASSERT_TRUE(instance.activate(44100.0, 256));
    auto tailWith = [&](double fb, double repeat) {
        ClapEventList e;
        e.paramValue(0, kDlyTime, 0.1);
        e.paramValue(0, kFbck, fb);
        e.paramValue(0, kRptInf, repeat);
        instance.flush(&e, nullptr);
        return tail->get(instance.plugin);
    };
    const uint32_t none = tailWith(0.0, 0.0), some = tailWith(0.5, 0.0), much = tailWith(0.95, 0.0);
    EXPECT_GE(none, (uint32_t)(0.32 * 44100)); // at least the one echo of 320 ms
    EXPECT_GT(some, none);
    EXPECT_GT(much, some);
    EXPECT_LT(much, (uint32_t)INT32_MAX);
    EXPECT_GE(tailWith(0.5, 1.0), (uint32_t)INT32_MAX);
}
