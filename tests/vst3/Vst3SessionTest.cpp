// Sessions that have run, through Tyx70.vst3's entry points beside the VST
// 2.4 build: a state saved from an instance that played, restored into a
// fresh instance and into a playing one, with the host's values before or
// after it; the host's values as main-thread calls or as changes of the
// next block.
#include "SessionScenario.h"
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tyx::vst3;
using tyx::test::ParameterChanges;
using tyx::test::SessionFace;
using tyx::test::Vst3Instance;
using tyx::test::Vst3Module;
using tyx::test::Vst3TestHost;

namespace {

const Vst3Module& module()
{
    static Vst3Module loaded(TYX_VST3_PATH);
    return loaded;
}

class Vst3SessionFace : public SessionFace {
public:
    explicit Vst3SessionFace(bool valuesInBlocks) : instance(module(), host), inBlocks(valuesInBlocks) {}
    ~Vst3SessionFace() override
    {
        if (active) instance.deactivate();
    }
    void start(double rate, int maxFrames) override
    {
        active = instance.activate(rate, maxFrames);
        EXPECT_TRUE(active);
    }
    void stop() override
    {
        flush();
        if (active) instance.deactivate();
        active = false;
    }
    void set(int index, float value) override
    {
        const ParamValue v = normalised((ParamID)index, value);
        if (inBlocks && active)
            pending.add((ParamID)index, 0, v);
        else
            instance.controller->setParamNormalized((ParamID)index, v);
    }
    void block(const float* inL, const float* inR, float* outL, float* outR, int frames, double tempo,
               double ppq) override
    {
        ProcessContext context{};
        context.state = kTempoValid | kProjectTimeMusicValid | kPlaying;
        context.sampleRate = 44100.0;
        context.tempo = tempo;
        context.projectTimeMusic = ppq;
        instance.process(inL, inR, outL, outR, frames, &pending, nullptr, &context);
        pending.clear();
    }
    std::vector<uint8_t> save() override { return instance.state(); }
    bool restore(const std::vector<uint8_t>& bytes) override
    {
        flush();
        return instance.setState(bytes) == kResultOk;
    }
    std::string programName(int index) override
    {
        String128 name{};
        IUnitInfo* units = instance.query<IUnitInfo>();
        if (!units) return "<no IUnitInfo>";
        units->getProgramName(1, index, name);
        units->release();
        return tyx::test::narrow(name);
    }

private:
    // Changes not yet played go in a block of no frames, as hosts flush them.
    void flush()
    {
        if (!active || pending.queues.empty()) return;
        instance.process(nullptr, nullptr, nullptr, nullptr, 0, &pending);
        pending.clear();
    }

    // The host's domain: a stepped parameter as step / steps.
    ParamValue normalised(ParamID id, float value)
    {
        for (int32 i = 0; i < instance.controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            instance.controller->getParameterInfo(i, info);
            if (info.id != id) continue;
            if (info.stepCount == 0) return value;
            const int n = info.stepCount + 1;
            const int step = std::min(n - 1, (int)std::floor(value * (float)n));
            return (ParamValue)step / info.stepCount;
        }
        ADD_FAILURE() << "no parameter " << id;
        return 0.0;
    }

    Vst3TestHost host;
    Vst3Instance instance;
    bool inBlocks;
    bool active = false;
    ParameterChanges pending;
};

TEST(Vst3Session, RestoredSessionsSoundAndReadAsTheVstBuilds)
{
    for (bool inBlocks : {false, true}) {
        SCOPED_TRACE(inBlocks ? "values as changes of the next block" : "values from the main thread");
        tyx::test::expectSessionsLikeTheVstBuild(TYX_VST_PATH,
                                                 [&] { return std::make_unique<Vst3SessionFace>(inBlocks); });
    }
}

} // namespace
