// A session that has run, played through one face and through the VST 2.4
// build side by side: an instance that played with its values changed
// between and inside blocks, a program selected, its state saved; that
// state restored into a fresh instance and into one that is playing with
// other values (clock mode, infinite repeat), in the orders hosts use
// (values after the state, before it, stopped and started meanwhile).
// Both builds must give the same bits, the same state bytes and the same
// program names.
#pragma once

#include "FloatBits.h"
#include "VstReference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tyx::test {

// One instance of a face as a host drives it. Values are the plug-in's
// normalised ones (a face converts them to its host's domain).
class SessionFace {
public:
    virtual ~SessionFace() = default;
    virtual void start(double rate, int maxFrames) = 0;
    virtual void stop() = 0;
    // A host value between blocks (the face's own way: a main-thread call
    // or the next block's change at offset 0).
    virtual void set(int index, float value) = 0;
    virtual void block(const float* inL, const float* inR, float* outL, float* outR, int frames, double tempo,
                       double ppq) = 0;
    virtual std::vector<uint8_t> save() = 0;
    virtual bool restore(const std::vector<uint8_t>& bytes) = 0;
    virtual std::string programName(int index) = 0;
    virtual bool listsPrograms() const { return true; } // the host's format has a program list
};

// The VST 2.4 build as the reference face.
class VstSessionFace : public SessionFace {
public:
    explicit VstSessionFace(const char* path) : vst(path) { vst.host.givesTime = true; }
    bool loaded() const { return vst.effect != nullptr; }
    void start(double rate, int maxFrames) override { vst.start((float)rate, maxFrames); }
    void stop() override { vst.dispatch(effMainsChanged, 0, 0); }
    void set(int index, float value) override { vst.set(index, value); }
    void block(const float* inL, const float* inR, float* outL, float* outR, int frames, double tempo,
               double ppq) override
    {
        vst.host.tempo = tempo;
        vst.host.ppqPos = ppq;
        vst.process(const_cast<float*>(inL), const_cast<float*>(inR), outL, outR, frames);
    }
    std::vector<uint8_t> save() override
    {
        void* data = nullptr;
        const VstIntPtr size = vst.dispatch(effGetChunk, 0, 0, &data);
        if (size <= 0 || !data) return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return {bytes, bytes + size};
    }
    bool restore(const std::vector<uint8_t>& bytes) override
    {
        std::vector<uint8_t> copy = bytes;
        return vst.dispatch(effSetChunk, 0, (VstIntPtr)copy.size(), copy.data()) == 1;
    }
    std::string programName(int index) override
    {
        char name[64] = {};
        vst.dispatch(effGetProgramNameIndexed, index, 0, name);
        return name;
    }
    VstPlugin vst;
};

namespace session {

constexpr int kDlyTime = 3, kFbck = 6, kMix = 2, kDepth = 10, kRate = 12, kRptInf = 13, kDlyClk = 15, kNum = 16,
              kDen = 17;
constexpr double kRate44 = 44100.0;
constexpr int kBlock = 512;
constexpr double kTempo = 131.0;

// A value at the centre of its step, which every face keeps as it is.
inline float den(int step) { return ((float)step + 0.5f) / 13.0f; }
inline float num(int step) { return ((float)step + 0.5f) / 5.0f; }

// What a host does, written once and played on both faces.
struct Step {
    enum Kind {
        Set,
        Play,
        Save,
        Restore,
        Stop,
        Start
    } kind;
    int index = 0;
    float value = 0.0f;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Plays `steps` on `face`; the audio of every Play goes to `audio`, the
// state of every Save to `saved` (a Restore takes the last one given in
// `restoring`).
inline void play(SessionFace& face, const std::vector<Step>& steps, const std::vector<uint8_t>& restoring,
                 std::vector<float>& audio, std::vector<uint8_t>& saved, double& ppq, bool& restored)
{
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Set: face.set(s.index, s.value); break;
        case Step::Save: saved = face.save(); break;
        case Step::Restore: restored = face.restore(restoring); break;
        case Step::Stop: face.stop(); break;
        case Step::Start: face.start(kRate44, kBlock); break;
        case Step::Play:
            for (int b = 0; b < s.index; ++b) {
                const std::vector<float> l = noise(kBlock, 100u + (unsigned)(audio.size() / kBlock)),
                                         r = noise(kBlock, 5000u + (unsigned)(audio.size() / kBlock));
                std::vector<float> outL(kBlock), outR(kBlock);
                face.block(l.data(), r.data(), outL.data(), outR.data(), kBlock, kTempo, ppq);
                ppq += kBlock * kTempo / (60.0 * kRate44);
                audio.insert(audio.end(), outL.begin(), outL.end());
                audio.insert(audio.end(), outR.begin(), outR.end());
            }
            break;
        }
    }
}

// The instance whose state is saved: played, values changed, program 6
// edited, clock mode with a tempo, then back to delay mode.
inline std::vector<Step> savedSession()
{
    return {{Step::Start},
            {Step::Play, 4},
            {Step::Set, kFbck, 0.55f},
            {Step::Set, kDen, den(5)},
            {Step::Set, kNum, num(1)},
            {Step::Set, kDlyClk, 1.0f},
            {Step::Play, 6},
            {Step::Set, kDlyTime, 0.0625f}, // ignored in clock mode
            {Step::Set, kDepth, 0.3f},
            {Step::Play, 3},
            {Step::Set, kDlyClk, 0.0f},
            {Step::Set, kDlyTime, 0.0733f},
            {Step::Set, kMix, 0.62f},
            {Step::Play, 5},
            {Step::Save}};
}

// A running instance with other values before the restore: clock mode,
// infinite repeat held.
inline std::vector<Step> runningBefore()
{
    return {{Step::Start},
            {Step::Set, kFbck, 0.8f},
            {Step::Set, kDlyClk, 1.0f},
            {Step::Play, 8},
            {Step::Set, kRptInf, 1.0f},
            {Step::Play, 12},
            {Step::Set, kRate, 0.9f},
            {Step::Play, 3}};
}

// The restores to check, each followed by playing.
inline std::vector<Scenario> restores()
{
    std::vector<Scenario> all;
    all.push_back({"fresh instance, state before start", {{Step::Restore}, {Step::Start}, {Step::Play, 30}}});
    all.push_back({"fresh instance, state after start", {{Step::Start}, {Step::Restore}, {Step::Play, 30}}});
    std::vector<Step> running = runningBefore();
    running.push_back({Step::Restore});
    running.push_back({Step::Play, 30});
    all.push_back({"running instance", running});
    std::vector<Step> stopped = runningBefore();
    stopped.push_back({Step::Stop});
    stopped.push_back({Step::Restore});
    stopped.push_back({Step::Start});
    stopped.push_back({Step::Play, 30});
    all.push_back({"running instance, stopped for the restore", stopped});
    return all;
}

// The saved session's values, sent one by one after (or before) the state
// as hosts restore them; `values` are the reference face's.
inline std::vector<Step> valuesOf(const std::vector<float>& values, bool reverse)
{
    std::vector<Step> steps;
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t index = reverse ? values.size() - 1 - i : i;
        steps.push_back({Step::Set, (int)index, values[index]});
    }
    return steps;
}

} // namespace session

// Runs every restore on a face made by `make` and on the VST 2.4 build:
// the same bits, the same state bytes, the same program names.
template <typename Make> void expectSessionsLikeTheVstBuild(const char* vstPath, Make make)
{
    using namespace session;
    std::vector<uint8_t> savedFace, savedVst;
    std::vector<float> values;
    {
        std::unique_ptr<SessionFace> face = make();
        VstSessionFace vst(vstPath);
        ASSERT_TRUE(vst.loaded());
        std::vector<float> a, b;
        double pa = 0, pb = 0;
        bool ra = false, rb = false;
        play(*face, savedSession(), {}, a, savedFace, pa, ra);
        play(vst, savedSession(), {}, b, savedVst, pb, rb);
        const long at = firstDifference(a, b);
        ASSERT_EQ(at, -1) << "while the saved session played: " << a[at < 0 ? 0 : at] << " against "
                          << b[at < 0 ? 0 : at];
        ASSERT_FALSE(savedFace.empty());
        ASSERT_EQ(savedFace, savedVst);
        for (int i = 0; i < 18; ++i)
            values.push_back(vst.vst.effect->getParameter(vst.vst.effect, i));
        face->stop();
        vst.stop();
    }
    std::vector<Scenario> all = restores();
    for (bool reverse : {false, true}) {
        std::vector<Step> after = runningBefore();
        after.push_back({Step::Restore});
        for (const Step& s : valuesOf(values, reverse))
            after.push_back(s);
        after.push_back({Step::Play, 30});
        all.push_back({reverse ? "running instance, values after the state in reverse order"
                               : "running instance, values after the state in index order",
                       after});
        std::vector<Step> before = runningBefore();
        for (const Step& s : valuesOf(values, reverse))
            before.push_back(s);
        before.push_back({Step::Restore});
        before.push_back({Step::Play, 30});
        all.push_back({reverse ? "running instance, values before the state in reverse order"
                               : "running instance, values before the state in index order",
                       before});
    }
    for (const Scenario& scenario : all) {
        SCOPED_TRACE(scenario.name);
        std::unique_ptr<SessionFace> face = make();
        VstSessionFace vst(vstPath);
        std::vector<float> a, b;
        std::vector<uint8_t> afterFace, afterVst;
        double pa = 0, pb = 0;
        bool ra = false, rb = false;
        play(*face, scenario.steps, savedFace, a, afterFace, pa, ra);
        play(vst, scenario.steps, savedVst, b, afterVst, pb, rb);
        EXPECT_TRUE(ra);
        EXPECT_TRUE(rb);
        EXPECT_EQ(firstDifference(a, b), -1);
        EXPECT_EQ(face->save(), vst.save());
        for (int p = 0; p < 17 && face->listsPrograms(); ++p)
            EXPECT_EQ(face->programName(p), vst.programName(p)) << p;
        // A damaged state changes nothing.
        std::vector<uint8_t> damaged = savedFace;
        damaged[damaged.size() / 2] = 0xff;
        damaged.resize(damaged.size() - 3);
        const std::vector<uint8_t> before = face->save();
        EXPECT_FALSE(face->restore(damaged));
        EXPECT_EQ(face->save(), before);
        face->stop();
        vst.stop();
    }
}

} // namespace tyx::test
