// Tyx70.vst3 through its real entry points, driven by our own VST 3 host:
// module and factory, interfaces and references, buses and arrangements,
// parameters and their texts, parameter queues at offsets, the MIDI
// mapping, output changes, programs, state, tail; and the same sound as the
// VST 2.4 build, loaded beside it.
#include "FactoryBank.h"
#include "FloatBits.h"
#include "MidiEventList.h"
#include "Vst3TestHost.h"
#include "VstReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using tyx::test::MemoryStream;
using tyx::test::noise;
using tyx::test::ParameterChanges;
using tyx::test::Vst3Instance;
using tyx::test::Vst3Module;
using tyx::test::Vst3TestHost;
using tyx::test::VstPlugin;
using namespace tyx::vst3;

namespace {

const Vst3Module& module()
{
    static Vst3Module loaded(TYX_VST3_PATH);
    return loaded;
}

constexpr ParamID kMix = 2, kDlyTime = 3, kDlyx2 = 4, kFbck = 6, kManVCO = 9, kDepth = 10, kWaveform = 11, kRate = 12,
                  kRptInf = 13, kDlyClk = 15, kNum = 16, kDen = 17;
constexpr ParamID kProgram = 100, kFirstController = 1000;

ParameterInfo infoOf(const Vst3Instance& instance, ParamID id)
{
    ParameterInfo info{};
    for (int32 i = 0; i < instance.controller->getParameterCount(); ++i) {
        instance.controller->getParameterInfo(i, info);
        if (info.id == id) return info;
    }
    ADD_FAILURE() << "no parameter " << id;
    return info;
}

// The VST 3 value of a VST 2.4 value: stepped ones through the VST build's
// text, as a user would type it.
ParamValue vst3Value(const Vst3Instance& instance, VstPlugin& vst, ParamID id, float v)
{
    vst.set((VstInt32)id, v);
    if (infoOf(instance, id).stepCount == 0) return v;
    const std::string text = vst.display((VstInt32)id);
    std::u16string wide(text.begin(), text.end());
    ParamValue value = -1;
    EXPECT_EQ(instance.controller->getParamValueByString(id, wide.data(), value), kResultTrue) << text;
    return value;
}

std::string cidText(const char* cid)
{
    // Both layouts print as the four numbers in order.
    char text[33];
#if defined(_WIN32)
    const auto* b = reinterpret_cast<const unsigned char*>(cid);
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X", b[3], b[2],
                  b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
#else
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02X", (unsigned char)cid[i]);
#endif
    return text;
}

} // namespace

TEST(Vst3Module, FactoryListsOneDelayClass)
{
    ASSERT_TRUE(module().loaded()) << module().error;
    IPluginFactory* factory = module().factory;
    PFactoryInfo info;
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Tyx-auralworks");
    EXPECT_EQ(info.flags, 0x10); // strings are UTF-16
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo c;
    ASSERT_EQ(factory->getClassInfo(0, &c), kResultOk);
    EXPECT_STREQ(c.category, "Audio Module Class");
    EXPECT_STREQ(c.name, "Tyx70");
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(cidText(c.cid), "5459E8707E3A4D1B9C2F6A813D70B514");
    EXPECT_NE(factory->getClassInfo(1, &c), kResultOk);

    void* obj = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.bytes, &obj), kResultOk);
    auto* f3 = static_cast<IPluginFactory3*>(obj);
    PClassInfo2 c2;
    ASSERT_EQ(f3->getClassInfo2(0, &c2), kResultOk);
    EXPECT_STREQ(c2.subCategories, "Fx|Delay");
    EXPECT_STREQ(c2.version, "1.0.0");
    EXPECT_EQ(std::memcmp(c2.cid, c.cid, 16), 0);
    PClassInfoW cw;
    ASSERT_EQ(f3->getClassInfoUnicode(0, &cw), kResultOk);
    EXPECT_EQ(tyx::test::narrow(cw.name), "Tyx70");
    EXPECT_EQ(tyx::test::narrow(cw.vendor), "Tyx-auralworks");
    EXPECT_STREQ(cw.subCategories, "Fx|Delay");
    EXPECT_EQ(f3->setHostContext(nullptr), kResultOk);
    f3->release();
    EXPECT_EQ(factory->queryInterface(IComponent::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    // Another class id, or an interface the class does not have: nothing.
    char other[16];
    std::memcpy(other, c.cid, 16);
    other[15] ^= 1;
    obj = &info;
    EXPECT_NE(factory->createInstance(other, IComponent::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    obj = &info;
    EXPECT_EQ(factory->createInstance(c.cid, IPlugView::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

// Every interface of the instance answers every other, as the same object
// (the same pointer for the same interface whichever was asked), counts the
// references it hands out, and refuses what it is not (a connection point:
// processor and controller are one).
TEST(Vst3Module, EveryInterfaceReachesEveryOther)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    ASSERT_TRUE(instance.ready());
    const Uid* ids[] = {&FUnknown::iid,        &IPluginBase::iid,     &IComponent::iid,
                        &IAudioProcessor::iid, &IEditController::iid, &IEditController2::iid,
                        &IMidiMapping::iid,    &IUnitInfo::iid,       &IProcessContextRequirements::iid};
    std::vector<void*> expected;
    for (const Uid* id : ids) {
        void* p = nullptr;
        ASSERT_EQ(instance.component->queryInterface(id->bytes, &p), kResultOk);
        expected.push_back(p);
        static_cast<FUnknown*>(p)->release();
    }
    for (const Uid* from : ids) {
        void* start = nullptr;
        instance.component->queryInterface(from->bytes, &start);
        auto* unknown = static_cast<FUnknown*>(start);
        for (size_t i = 0; i < std::size(ids); ++i) {
            void* p = nullptr;
            ASSERT_EQ(unknown->queryInterface(ids[i]->bytes, &p), kResultOk);
            EXPECT_EQ(p, expected[i]);
            static_cast<FUnknown*>(p)->release();
        }
        for (const Uid* refused : {&IConnectionPoint::iid, &IPlugView::iid, &IBStream::iid}) {
            void* p = &start;
            EXPECT_EQ(unknown->queryInterface(refused->bytes, &p), kNoInterface);
            EXPECT_EQ(p, nullptr);
        }
        unknown->release();
    }
    // The counts: each addRef and release answers the count after it.
    const uint32 now = instance.component->addRef();
    EXPECT_EQ(instance.controller->addRef(), now + 1);
    EXPECT_EQ(instance.processor->release(), now);
    EXPECT_EQ(instance.component->release(), now - 1);
}

// Initialised once (a reference host) or twice (Ardour, once per side):
// either way the handler and the context the plug-in kept are released by
// the end, and it works in between.
TEST(Vst3Module, HostObjectsAreReleasedWhateverTheInitialisation)
{
    for (bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "twice" : "once");
        Vst3TestHost host;
        {
            Vst3Instance instance(module(), host, twice);
            ASSERT_TRUE(instance.ready());
            EXPECT_GT(host.references, 1u);
            ASSERT_TRUE(instance.activate());
            std::vector<float> in = noise(256, 1), l(256), r(256);
            EXPECT_EQ(instance.process(in.data(), in.data(), l.data(), r.data(), 256), kResultOk);
            instance.controller->setComponentHandler(&host); // the same one again
        }
        EXPECT_EQ(host.references, 1u);
    }
}

TEST(Vst3Buses, StereoMainBusesAndAMidiInput)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    IComponent* c = instance.component;
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
    struct Expected {
        int32 type, dir, channels;
        const char* name;
    };
    for (const Expected& e : {Expected{kAudio, kInput, 2, "Stereo In"}, Expected{kAudio, kOutput, 2, "Stereo Out"},
                              Expected{kEvent, kInput, 16, "MIDI In"}}) {
        BusInfo bus;
        ASSERT_EQ(c->getBusInfo(e.type, e.dir, 0, bus), kResultTrue);
        EXPECT_EQ(bus.mediaType, e.type);
        EXPECT_EQ(bus.direction, e.dir);
        EXPECT_EQ(bus.channelCount, e.channels);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags & kDefaultActive, (uint32)kDefaultActive);
        EXPECT_EQ(tyx::test::narrow(bus.name), e.name);
        EXPECT_NE(c->getBusInfo(e.type, e.dir, 1, bus), kResultTrue);
        EXPECT_EQ(c->activateBus(e.type, e.dir, 0, 1), kResultTrue);
    }
    BusInfo bus;
    EXPECT_NE(c->getBusInfo(kEvent, kOutput, 0, bus), kResultTrue);
    EXPECT_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(instance.processor->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(instance.processor->getLatencySamples(), 0u);
}

// Mono either way is taken (the bus then reports one channel); anything
// else is refused and stereo kept.
TEST(Vst3Buses, ArrangementsMonoAcceptedOthersRefused)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    struct Case {
        SpeakerArrangement in, out;
        int32 ins, outs;
        bool taken;
    };
    const SpeakerArrangement surround = 0x3F;
    const Case cases[] = {
        {kArrMono, kArrMono, 1, 1, true},      {kArrMono, kArrStereo, 1, 1, true},
        {kArrStereo, kArrMono, 1, 1, true},    {kArrStereo, kArrStereo, 1, 1, true},
        {surround, kArrStereo, 1, 1, false},   {kArrStereo, kArrEmpty, 1, 1, false},
        {kArrStereo, kArrStereo, 2, 1, false}, {kArrStereo, kArrStereo, 1, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.in << " -> " << k.out << " buses " << k.ins << "/" << k.outs);
        SpeakerArrangement ins[2] = {k.in, k.in}, outs[2] = {k.out, k.out};
        SpeakerArrangement before = 0;
        instance.processor->getBusArrangement(kInput, 0, before);
        const tresult r = instance.processor->setBusArrangements(ins, k.ins, outs, k.outs);
        EXPECT_EQ(r == kResultTrue, k.taken);
        SpeakerArrangement in = 0, out = 0;
        ASSERT_EQ(instance.processor->getBusArrangement(kInput, 0, in), kResultTrue);
        ASSERT_EQ(instance.processor->getBusArrangement(kOutput, 0, out), kResultTrue);
        if (k.taken) {
            EXPECT_EQ(in, k.in);
            EXPECT_EQ(out, k.out);
            BusInfo bus;
            instance.component->getBusInfo(kAudio, kOutput, 0, bus);
            EXPECT_EQ(bus.channelCount, k.out == kArrMono ? 1 : 2);
        } else {
            EXPECT_EQ(in, before);
        }
    }
}

// One channel in plays as the same signal on both; no channel in is
// silence; one channel out takes the mono mix; no channel out still plays
// (the echoes go on). Never more channels touched than given.
TEST(Vst3Buses, NarrowBlocksPlayAsTheCoreDoes)
{
    const int n = 2048;
    const std::vector<float> in = noise(n, 7);
    auto render = [&](int32 ins, int32 outs, std::vector<float>& l, std::vector<float>& r) {
        Vst3TestHost host;
        Vst3Instance instance(module(), host);
        instance.controller->setParamNormalized(kDlyTime, 0.01);
        instance.controller->setParamNormalized(kFbck, 0.5);
        EXPECT_TRUE(instance.activate(44100.0, 256));
        l.assign(n, 7.0f);
        r.assign(n, 7.0f);
        for (int at = 0; at < n; at += 256)
            EXPECT_EQ(instance.process(in.data() + at, ins > 1 ? in.data() + at : nullptr, l.data() + at,
                                       outs > 1 ? r.data() + at : nullptr, 256, nullptr, nullptr, nullptr, ins, outs),
                      kResultOk);
    };
    std::vector<float> stereoL, stereoR, monoInL, monoInR, silentL, silentR, monoOutL, monoOutR;
    render(2, 2, stereoL, stereoR);
    render(1, 2, monoInL, monoInR);
    EXPECT_EQ(tyx::test::firstDifference(monoInL, stereoL), -1);
    EXPECT_EQ(tyx::test::firstDifference(monoInR, stereoR), -1);
    render(0, 2, silentL, silentR);
    const std::vector<float> zeros(n, 0.0f);
    std::vector<float> zeroL, zeroR;
    {
        Vst3TestHost host;
        Vst3Instance instance(module(), host);
        instance.controller->setParamNormalized(kDlyTime, 0.01);
        instance.controller->setParamNormalized(kFbck, 0.5);
        ASSERT_TRUE(instance.activate(44100.0, 256));
        zeroL.assign(n, 0.0f);
        zeroR.assign(n, 0.0f);
        for (int at = 0; at < n; at += 256)
            instance.process(zeros.data() + at, zeros.data() + at, zeroL.data() + at, zeroR.data() + at, 256);
    }
    EXPECT_EQ(tyx::test::firstDifference(silentL, zeroL), -1);
    EXPECT_EQ(tyx::test::firstDifference(silentR, zeroR), -1);
    render(2, 1, monoOutL, monoOutR);
    for (float x : monoOutR)
        ASSERT_EQ(x, 7.0f); // untouched
    double energy = 0;
    for (float x : monoOutL) {
        ASSERT_TRUE(std::isfinite(x));
        energy += x * x;
    }
    EXPECT_GT(energy, 1.0);
}

TEST(Vst3Params, InfoStableIdsStepsAndFlags)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    ASSERT_EQ(instance.controller->getParameterCount(), 18 + 1 + 128);
    const char* names[18] = {"Input", "Output", "Mix",   "DlyTime",  "Dlyx2", "DlyInv",
                             "Fbck",  "HiCut",  "FbInv", "ManVCO",   "Depth", "Waveform",
                             "Rate",  "RptInf", "Power", "Dly<>Clk", "Num",   "Den"};
    const int32 steps[18] = {0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 4, 12};
    std::vector<ParamID> seen;
    for (int32 i = 0; i < instance.controller->getParameterCount(); ++i) {
        ParameterInfo info;
        ASSERT_EQ(instance.controller->getParameterInfo(i, info), kResultTrue);
        for (ParamID id : seen)
            ASSERT_NE(id, info.id);
        seen.push_back(info.id);
        if (i < 18) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(info.id, (ParamID)i);
            EXPECT_EQ(tyx::test::narrow(info.title), names[i]);
            EXPECT_EQ(info.stepCount, steps[i]);
            EXPECT_EQ(info.flags & (kCanAutomate | kIsHidden | kIsReadOnly), kCanAutomate);
            EXPECT_GE(info.defaultNormalizedValue, 0.0);
            EXPECT_LE(info.defaultNormalizedValue, 1.0);
            EXPECT_EQ(instance.value(info.id), info.defaultNormalizedValue); // program 0 plays at first
        } else if (i == 18) {
            EXPECT_EQ(info.id, kProgram);
            EXPECT_EQ(info.stepCount, 16);
            EXPECT_NE(info.flags & kIsProgramChange, 0);
            EXPECT_NE(info.flags & kIsList, 0);
        } else {
            EXPECT_EQ(info.id, kFirstController + (ParamID)(i - 19));
            EXPECT_EQ(info.stepCount, 127);
            EXPECT_NE(info.flags & kIsHidden, 0);
            // The name hosts know MIDI proxies by (Ardour then neither
            // lists nor restores them).
            EXPECT_EQ(tyx::test::narrow(info.title), "MIDI CC 0|" + std::to_string(i - 19));
        }
    }
    ParameterInfo info;
    EXPECT_NE(instance.controller->getParameterInfo(147, info), kResultTrue);
    EXPECT_NE(instance.controller->getParameterInfo(-1, info), kResultTrue);
    // Plain values are step numbers for stepped parameters.
    EXPECT_EQ(instance.controller->normalizedParamToPlain(kDen, 7.0 / 12.0), 7.0);
    EXPECT_DOUBLE_EQ(instance.controller->plainParamToNormalized(kDen, 7.0), 7.0 / 12.0);
    EXPECT_EQ(instance.controller->normalizedParamToPlain(kFbck, 0.3), 0.3);
}

// The texts are the VST build's, for values across the range, and a text
// reads back to a value with the same text.
TEST(Vst3Params, TextsAreTheVstTextsAndReadBack)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    VstPlugin vst(TYX_VST_PATH);
    ASSERT_NE(vst.effect, nullptr);
    for (ParamID id = 0; id < 18; ++id) {
        if (id == kDlyTime) continue;                 // the VST build shows the clock's delay, not the value's
        if (infoOf(instance, id).stepCount) continue; // stepped ones below
        int wrong = 0, unread = 0;
        for (int i = 0; i <= 200; ++i) {
            const float v = (float)i / 200.0f;
            vst.set((VstInt32)id, v);
            const std::string t = instance.text(id, v);
            if (t != vst.display((VstInt32)id)) ++wrong;
            std::u16string wide(t.begin(), t.end());
            ParamValue back = -1;
            if (instance.controller->getParamValueByString(id, wide.data(), back) != kResultTrue ||
                instance.text(id, back) != t)
                ++unread;
        }
        EXPECT_EQ(wrong, 0) << id;
        EXPECT_EQ(unread, 0) << id;
    }
    // Stepped: each step's text is the VST text of the step's value, and
    // reads back to the step.
    for (ParamID id : {kDlyx2, kRptInf, kDlyClk, kNum, kDen}) {
        const int32 steps = infoOf(instance, id).stepCount;
        for (int32 k = 0; k <= steps; ++k) {
            const ParamValue normalised = (ParamValue)k / steps;
            vst.set((VstInt32)id, steps == 1 ? (float)k : ((float)k + 0.5f) / (float)(steps + 1));
            const std::string t = instance.text(id, normalised);
            EXPECT_EQ(t, vst.display((VstInt32)id)) << id << " step " << k;
            std::u16string wide(t.begin(), t.end());
            ParamValue back = -1;
            ASSERT_EQ(instance.controller->getParamValueByString(id, wide.data(), back), kResultTrue);
            EXPECT_DOUBLE_EQ(back, normalised);
        }
    }
    std::u16string nonsense = u"loud";
    ParamValue v = 0.5;
    EXPECT_NE(instance.controller->getParamValueByString(kFbck, nonsense.data(), v), kResultTrue);
    EXPECT_EQ(v, 0.5);
    // A value that is no number has no text (it used to get the lowest
    // value's, +inf too; the program selector program 1's name).
    for (double bad : {(double)NAN, (double)INFINITY, -(double)INFINITY})
        for (ParamID id : {(ParamID)0, kDlyTime, kRptInf, kNum, kProgram, kFirstController + 7}) {
            String128 text{};
            EXPECT_NE(instance.controller->getParamStringByValue(id, bad, text), kResultTrue) << id << " at " << bad;
        }
}

// Parameter queues inside a block take effect at their offsets: the VST 3
// render equals the VST render with its blocks cut at those offsets. Two
// points of one queue in a block, and queues of several parameters at
// different offsets, in any order of queues.
TEST(Vst3Render, EqualsTheVstRenderBitForBit)
{
    struct Case {
        const char* name;
        int32 block;
        std::vector<std::pair<ParamID, float>> settings;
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
        Vst3TestHost host;
        Vst3Instance vst3(module(), host);
        ASSERT_TRUE(vst3.ready());
        VstPlugin vst(TYX_VST_PATH);
        ASSERT_NE(vst.effect, nullptr);
        ParameterChanges initial;
        for (auto [id, v] : c.settings)
            initial.add(id, 0, vst3Value(vst3, vst, id, v));
        ASSERT_TRUE(vst3.activate(44100.0, c.block));
        vst.start(44100.0f, (VstInt32)c.block);

        std::vector<float> l3(frames), r3(frames), l2(frames), r2(frames);
        const int32 first = c.block / 3, second = c.block / 2;
        for (int at = 0; at < frames; at += c.block) {
            const int n = std::min<int>(c.block, frames - at);
            const int index = at / c.block;
            const bool change = index % 7 == 3 && second < n;
            const float fb = 0.1f + 0.05f * (float)(index % 10);
            ParameterChanges events;
            if (at == 0) events = initial;
            if (change) {
                events.add(kMix, second, 0.75); // the later queue first
                events.add(kFbck, first, fb);
                events.add(kFbck, second, fb + 0.2f);
            }
            vst3.process(inL.data() + at, inR.data() + at, l3.data() + at, r3.data() + at, n, &events);
            float* l = const_cast<float*>(inL.data()) + at;
            float* r = const_cast<float*>(inR.data()) + at;
            if (change) {
                vst.process(l, r, l2.data() + at, r2.data() + at, first);
                vst.set((VstInt32)kFbck, fb);
                vst.process(l + first, r + first, l2.data() + at + first, r2.data() + at + first, second - first);
                vst.set((VstInt32)kFbck, fb + 0.2f);
                vst.set((VstInt32)kMix, 0.75f);
                vst.process(l + second, r + second, l2.data() + at + second, r2.data() + at + second, n - second);
            } else {
                vst.process(l, r, l2.data() + at, r2.data() + at, n);
            }
        }
        EXPECT_EQ(tyx::test::firstDifference(l3, l2), -1);
        EXPECT_EQ(tyx::test::firstDifference(r3, r2), -1);
        double energy = 0;
        for (float x : l3)
            energy += x * x;
        EXPECT_GT(energy, 1.0); // it played
    }
}

// A host that hands over more frames than it announced in its setup gets
// every one of them played, as the same frames in announced blocks are
// (changes past the announced length at their offsets).
TEST(Vst3Render, BlocksLongerThanAnnouncedArePlayedWhole)
{
    constexpr int32 kAnnounced = 256, kLong = 1000;
    std::vector<float> out[2][2];
    for (int whole = 0; whole < 2; ++whole) {
        Vst3TestHost host;
        Vst3Instance instance(module(), host);
        instance.controller->setParamNormalized(kDlyTime, 0.004);
        instance.controller->setParamNormalized(kFbck, 0.6);
        ASSERT_TRUE(instance.activate(44100.0, kAnnounced));
        for (int b = 0; b < 6; ++b) {
            const std::vector<float> inL = noise(kLong, 70u + (unsigned)b), inR = noise(kLong, 90u + (unsigned)b);
            std::vector<float> l(kLong, 5.0f), r(kLong, 5.0f);
            if (whole) {
                ParameterChanges changes;
                changes.add(kMix, 700, 0.1 * b);
                instance.process(inL.data(), inR.data(), l.data(), r.data(), kLong, &changes);
            } else {
                for (int32 at = 0; at < kLong; at += kAnnounced) {
                    const int32 n = std::min(kAnnounced, kLong - at);
                    ParameterChanges part;
                    if (at <= 700 && 700 < at + n) part.add(kMix, 700 - at, 0.1 * b);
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

// A block of no frames only takes its changes; more changes than the
// plug-in cuts a block into at once are all taken, in time order.
TEST(Vst3Render, FlushesAndCrowdedBlocksLoseNoChange)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    ASSERT_TRUE(instance.activate(44100.0, 512));
    ParameterChanges flush;
    flush.add(kFbck, 0, 0.25);
    flush.add(kDen, 0, 4.0 / 12.0);
    EXPECT_EQ(instance.process(nullptr, nullptr, nullptr, nullptr, 0, &flush), kResultOk);
    EXPECT_FLOAT_EQ((float)instance.value(kFbck), 0.25f);
    EXPECT_DOUBLE_EQ(instance.value(kDen), 4.0 / 12.0);

    ParameterChanges crowded;
    for (int32 i = 0; i < 3000; ++i)
        crowded.add(kMix, i % 512 == 0 ? 0 : (i * 512) / 3000, (i % 100) / 100.0);
    crowded.add(kDepth, 511, 0.9);
    crowded.add(kMix, 511, 0.125);
    std::vector<float> in = noise(512, 2), l(512), r(512);
    EXPECT_EQ(instance.process(in.data(), in.data(), l.data(), r.data(), 512, &crowded), kResultOk);
    EXPECT_FLOAT_EQ((float)instance.value(kMix), 0.125f);
    EXPECT_FLOAT_EQ((float)instance.value(kDepth), 0.9f);
    for (float x : l)
        ASSERT_TRUE(std::isfinite(x));
    // Values that are not numbers and ids that are not ours are passed over.
    ParameterChanges bad;
    bad.add(kFbck, 10, NAN);
    bad.add(5000, 20, 0.5);
    bad.add(kProgram, 30, 1.0);
    EXPECT_EQ(instance.process(in.data(), in.data(), l.data(), r.data(), 512, &bad), kResultOk);
    EXPECT_FLOAT_EQ((float)instance.value(kFbck), 0.25f);
    EXPECT_EQ(instance.value(kProgram), 0.0);
}

// Every controller of every channel is mapped to its hidden parameter, and
// a change of that parameter in a block reaches the plug-in as a VST 2.4
// control change at the same offset does.
TEST(Vst3Midi, ControllersMapToHiddenParametersAndPlayAsControlChanges)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    IMidiMapping* mapping = instance.query<IMidiMapping>();
    ASSERT_NE(mapping, nullptr);
    for (int16 channel = 0; channel < 16; ++channel)
        for (int16 cc = 0; cc < 128; ++cc) {
            ParamID id = kNoParamId;
            ASSERT_EQ(mapping->getMidiControllerAssignment(0, channel, cc, id), kResultTrue);
            ASSERT_EQ(id, kFirstController + (ParamID)cc);
        }
    ParamID id = 7;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 128, id), kResultFalse); // aftertouch
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 129, id), kResultFalse); // pitch bend
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 16, 7, id), kResultFalse);
    EXPECT_EQ(id, 7u);
    mapping->release();

    // Mix's controller (104) and Fbck's (108) inside blocks, against the
    // VST build given the same controllers as MIDI events.
    VstPlugin vst(TYX_VST_PATH);
    ASSERT_TRUE(instance.activate(44100.0, 256));
    vst.start(44100.0f, 256);
    const int frames = 256 * 40;
    const std::vector<float> in = noise(frames, 5);
    std::vector<float> l3(frames), r3(frames), l2(frames), r2(frames);
    instance.controller->setParamNormalized(kDlyTime, 0.02);
    vst.set((VstInt32)kDlyTime, 0.02f);
    // The VST build takes a control change when it arrives, so its blocks
    // are cut at the offsets.
    auto vstRun = [&](int from, int to) {
        float* x = const_cast<float*>(in.data());
        vst.process(x + from, x + from, l2.data() + from, r2.data() + from, to - from);
    };
    for (int at = 0; at < frames; at += 256) {
        const int block = at / 256;
        ParameterChanges changes;
        if (block % 5 != 2) {
            instance.process(in.data() + at, in.data() + at, l3.data() + at, r3.data() + at, 256);
            vstRun(at, at + 256);
            continue;
        }
        const int value = (block * 13) % 128;
        changes.add(kFirstController + 104, 40, value / 127.0);
        changes.add(kFirstController + 108, 100, (127 - value) / 127.0);
        instance.process(in.data() + at, in.data() + at, l3.data() + at, r3.data() + at, 256, &changes);
        tyx::test::MidiEventList mix({{0xb3, 104, (unsigned char)value}});
        tyx::test::MidiEventList feedback({{0xb0, 108, (unsigned char)(127 - value)}});
        vstRun(at, at + 40);
        vst.dispatch(effProcessEvents, 0, 0, mix.events());
        vstRun(at + 40, at + 100);
        vst.dispatch(effProcessEvents, 0, 0, feedback.events());
        vstRun(at + 100, at + 256);
    }
    EXPECT_EQ(tyx::test::firstDifference(l3, l2), -1);
    EXPECT_EQ(tyx::test::firstDifference(r3, r2), -1);
    EXPECT_FLOAT_EQ((float)instance.value(kFbck), (float)vst.effect->getParameter(vst.effect, (VstInt32)kFbck));
    EXPECT_NE(instance.value(kMix), infoOf(instance, kMix).defaultNormalizedValue);
}

// A block crowded with more changes than the plug-in takes at once (played
// in slices) sounds as the same block without them when they change
// nothing: each slice plays at its own song position. In clock mode the
// position decides where the clock's boundaries fall, and so where an
// infinite repeat takes hold.
TEST(Vst3Midi, ACrowdedBlockPlaysAtItsSongPosition)
{
    constexpr int32 kFrames = 4096;
    std::vector<float> out[2][2];
    for (int crowded = 0; crowded < 2; ++crowded) {
        Vst3TestHost host;
        Vst3Instance instance(module(), host);
        instance.controller->setParamNormalized(kDlyClk, 1.0);
        instance.controller->setParamNormalized(kNum, 0.0);
        instance.controller->setParamNormalized(kDen, 3.0 / 12.0); // a quarter note: 22050 frames
        instance.controller->setParamNormalized(kFbck, 0.5);
        instance.controller->setParamNormalized(kMix, 0.5);
        ASSERT_TRUE(instance.activate(44100.0, kFrames));
        for (int b = 0; b < 30; ++b) {
            const std::vector<float> in = noise(kFrames, 40u + (unsigned)b);
            std::vector<float> l(kFrames), r(kFrames);
            ProcessContext context{};
            context.state = kTempoValid | kProjectTimeMusicValid | kPlaying;
            context.sampleRate = 44100.0;
            context.tempo = 120.0;
            context.projectTimeMusic = b * kFrames * 2.0 / 44100.0; // 2 beats a second
            ParameterChanges changes;
            // Taken up at the clock's next boundary: frame 3140 of block 10,
            // 3754 of block 26, inside the crowded blocks' second slices.
            if (b == 9 || b == 22) changes.add(kRptInf, 0, 1.0);
            if (b == 14) changes.add(kRptInf, 0, 0.0);
            // A controller that drives nothing, 1024 times at the start and
            // 100 times at frame 2560: the second slice starts there.
            for (int32 i = 0; crowded && i < 1124; ++i)
                changes.add(kFirstController + 3, i < 1024 ? 0 : 2560, (i % 128) / 127.0);
            instance.process(in.data(), in.data(), l.data(), r.data(), kFrames, &changes, nullptr, &context);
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

// The host's tempo moves the clock's delay: the block's output changes carry
// DlyTime, within the block, and the controller's value follows.
TEST(Vst3Midi, TempoMovedDelayIsAnOutputChangeOfTheBlock)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    instance.controller->setParamNormalized(kDlyClk, 1.0);
    ASSERT_TRUE(instance.activate(44100.0, 128));
    ProcessContext context{};
    context.state = kTempoValid;
    context.sampleRate = 44100.0;
    std::vector<float> in(128, 0.0f), l(128), r(128);
    std::vector<ParamValue> seen;
    const size_t editsBefore = host.edits.size();
    for (double tempo : {90.0, 150.0}) {
        context.tempo = tempo;
        ParameterChanges out;
        instance.process(in.data(), in.data(), l.data(), r.data(), 128, nullptr, &out, &context);
        const auto* queue = out.find(kDlyTime);
        ASSERT_NE(queue, nullptr);
        ASSERT_EQ(queue->points.size(), 1u);
        EXPECT_GE(queue->points[0].first, 0);
        EXPECT_LT(queue->points[0].first, 128);
        seen.push_back(queue->points[0].second);
    }
    EXPECT_GT(seen[0], seen[1]); // faster tempo, shorter delay
    EXPECT_EQ(instance.value(kDlyTime), seen[1]);
    EXPECT_EQ(host.edits.size(), editsBefore); // not through the handler from the audio thread
    // A host that takes no output changes.
    context.tempo = 60.0;
    EXPECT_EQ(instance.process(in.data(), in.data(), l.data(), r.data(), 128, nullptr, nullptr, &context), kResultOk);
    auto* needs = instance.query<IProcessContextRequirements>();
    ASSERT_NE(needs, nullptr);
    EXPECT_NE(needs->getProcessContextRequirements() & (1u << 6), 0u); // the tempo
    needs->release();
}

// The program list holds the 17 programs by the VST build's names; the
// program parameter names them too and selects one, whose values the host
// then reads again.
TEST(Vst3Programs, ListNamesAndSelection)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    IUnitInfo* units = instance.query<IUnitInfo>();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit;
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultTrue);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list;
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultTrue);
    EXPECT_EQ(list.id, unit.programListId);
    ASSERT_EQ(list.programCount, 17);
    EXPECT_EQ(infoOf(instance, kProgram).unitId, unit.id);
    VstPlugin vst(TYX_VST_PATH);
    for (int32 i = 0; i < 17; ++i) {
        String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, i, name), kResultTrue);
        char expected[64] = {};
        vst.dispatch(effGetProgramNameIndexed, i, 0, expected);
        EXPECT_EQ(tyx::test::narrow(name), expected);
        EXPECT_EQ(instance.text(kProgram, i / 16.0), expected);
        std::u16string wide(expected, expected + std::strlen(expected));
        ParamValue v = -1;
        ASSERT_EQ(instance.controller->getParamValueByString(kProgram, wide.data(), v), kResultTrue);
        EXPECT_DOUBLE_EQ(v, i / 16.0);
    }
    String128 name{};
    EXPECT_NE(units->getProgramName(list.id, 17, name), kResultTrue);
    EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultTrue);
    units->release();

    // Program 5 by the parameter: its values play, the host reads them
    // again, and is not told them as edits of its own.
    host.edits.clear();
    ASSERT_EQ(instance.controller->setParamNormalized(kProgram, 5.0 / 16.0), kResultOk);
    EXPECT_DOUBLE_EQ(instance.value(kProgram), 5.0 / 16.0);
    ASSERT_FALSE(host.restarts.empty());
    EXPECT_NE(host.restarts.back() & kParamValuesChanged, 0);
    EXPECT_TRUE(host.edits.empty());
    for (ParamID id = 0; id < 18; ++id) {
        if (id == kDlyTime) continue;
        vst.set((VstInt32)id, tyx::kFactoryPrograms[5].values[id]);
        EXPECT_EQ(instance.text(id, instance.value(id)), vst.display((VstInt32)id)) << id;
    }
}

// The state of an instance that has played and been changed goes whole
// into a fresh one, through streams that move a few bytes a call and after
// another chunk in the same stream; a damaged or short state is refused and
// changes nothing.
TEST(Vst3State, RoundTripIntoAFreshInstance)
{
    std::vector<uint8_t> saved;
    std::vector<ParamValue> values(18);
    {
        Vst3TestHost host;
        Vst3Instance instance(module(), host);
        ASSERT_TRUE(instance.activate(44100.0, 512));
        instance.controller->setParamNormalized(kProgram, 3.0 / 16.0);
        std::vector<float> in = noise(512, 9), l(512), r(512);
        ParameterChanges events;
        events.add(kFbck, 17, 0.33);
        events.add(kDen, 100, 7.0 / 12.0);
        events.add(kRptInf, 200, 1.0);
        events.add(kFirstController + 104, 300, 20.0 / 127.0); // Mix by its controller
        for (int i = 0; i < 30; ++i)
            instance.process(in.data(), in.data(), l.data(), r.data(), 512, i == 10 ? &events : nullptr);
        for (ParamID id = 0; id < 18; ++id)
            values[id] = instance.value(id);
        saved = instance.state(23);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(instance.state(), saved); // the same bytes every time
        // Written where the stream stands, after what a host put there.
        MemoryStream after({1, 2, 3, 4, 5}, 7);
        after.position = 5;
        ASSERT_EQ(instance.component->getState(&after), kResultOk);
        EXPECT_EQ(std::vector<uint8_t>(after.bytes.begin() + 5, after.bytes.end()), saved);
    }
    Vst3TestHost freshHost;
    Vst3Instance fresh(module(), freshHost);
    std::vector<ParamValue> defaults(18);
    for (ParamID id = 0; id < 18; ++id)
        defaults[id] = fresh.value(id);
    std::vector<uint8_t> damaged = saved;
    damaged[0] ^= 0xff;
    for (const auto& bad : {std::vector<uint8_t>{}, damaged, std::vector<uint8_t>(saved.begin(), saved.end() - 1)}) {
        MemoryStream stream(bad);
        EXPECT_EQ(fresh.component->setState(&stream), kResultFalse);
        stream.position = 0;
        EXPECT_EQ(fresh.controller->setComponentState(&stream), kResultFalse);
    }
    EXPECT_TRUE(freshHost.restarts.empty());
    for (ParamID id = 0; id < 18; ++id)
        EXPECT_EQ(fresh.value(id), defaults[id]) << id; // nothing taken from what was refused

    // Read from where the stream stands, a few bytes a call, and no further
    // than the state (the host's next chunk stays).
    std::vector<uint8_t> chunks = {9, 9, 9};
    chunks.insert(chunks.end(), saved.begin(), saved.end());
    chunks.insert(chunks.end(), {0xAB, 0xCD});
    MemoryStream stream(chunks, 17);
    stream.position = 3;
    ASSERT_EQ(fresh.component->setState(&stream), kResultOk);
    EXPECT_EQ(stream.position, chunks.size() - 2);
    stream.position = 3;
    ASSERT_EQ(fresh.controller->setComponentState(&stream), kResultOk); // the same bytes again
    ASSERT_FALSE(freshHost.restarts.empty());
    EXPECT_NE(freshHost.restarts.back() & kParamValuesChanged, 0);
    for (ParamID id = 0; id < 18; ++id)
        EXPECT_EQ(fresh.value(id), values[id]) << id;
    EXPECT_DOUBLE_EQ(fresh.value(kProgram), 3.0 / 16.0);
    EXPECT_EQ(fresh.state(), saved);
    // The controller's own state is empty both ways.
    MemoryStream empty;
    EXPECT_EQ(fresh.controller->getControllerState(&empty), kResultOk);
    EXPECT_TRUE(empty.bytes.empty());
    EXPECT_EQ(fresh.controller->setControllerState(&empty), kResultOk);
}

// The echo's length: longer with more feedback, endless with infinite
// repeat.
TEST(Vst3Tail, FollowsFeedbackAndRepeat)
{
    Vst3TestHost host;
    Vst3Instance instance(module(), host);
    ASSERT_TRUE(instance.activate(48000.0, 256));
    std::vector<float> in(256, 0.0f), l(256), r(256);
    auto tailAt = [&](ParamID id, ParamValue v) {
        ParameterChanges c;
        c.add(id, 0, v);
        instance.process(in.data(), in.data(), l.data(), r.data(), 256, &c);
        return instance.processor->getTailSamples();
    };
    const uint32 low = tailAt(kFbck, 0.2);
    const uint32 high = tailAt(kFbck, 0.8);
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, low);
    EXPECT_EQ(tailAt(kRptInf, 1.0), 0xFFFFFFFFu);
    EXPECT_EQ(tailAt(kRptInf, 0.0), high);
}
