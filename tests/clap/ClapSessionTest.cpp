// Sessions that have run, through Tyx70.clap's entry point beside the VST
// 2.4 build: a state saved from an instance that played, restored into a
// fresh instance and into a playing one, with the host's values before or
// after it; the host's values through params.flush or as events of the
// next block.
#include "ClapTestHost.h"
#include "SessionScenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tyx::test::ClapEventList;
using tyx::test::ClapInstance;
using tyx::test::ClapLibrary;
using tyx::test::ClapTestHost;
using tyx::test::SessionFace;

namespace {

// Puts a CLAP instance behind the SessionFace interface, so that expectSessionsLikeTheVstBuild can
// drive it with the same calls and values as any other face. set converts a value to the host's
// domain and queues it in pending; the queue leaves through params.flush, or with the next block
// when inBlocks is set and the instance is active. The library is loaded on the first call and
// shared by the instances made after it.
const ClapLibrary& library()
{
    static ClapLibrary loaded(TYX_CLAP_PATH);
    return loaded;
}

class ClapSessionFace : public SessionFace {
public:
    explicit ClapSessionFace(bool valuesInBlocks) : instance(library(), host), inBlocks(valuesInBlocks) {}
    void start(double rate, int maxFrames) override
    {
        active = instance.activate(rate, (uint32_t)maxFrames);
        EXPECT_TRUE(active);
    }
    void stop() override
    {
        // Values queued since the last block would otherwise wait until after deactivation.
        flush();
        instance.deactivate();
        active = false;
    }
    void set(int index, float value) override
    {
        pending.paramValue(0, (clap_id)index, hostValue((clap_id)index, value));
        // While inactive, no block is there to carry the value, so it is flushed in either mode.
        if (!inBlocks || !active) flush();
    }
    void block(const float* inL, const float* inR, float* outL, float* outR, int frames, double tempo,
               double ppq) override
    {
        clap_event_transport_t transport;
        std::memset(&transport, 0, sizeof transport);
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = tempo;
        // Beat times are fixed point with 31 fraction bits: ppq 1.5 becomes 3221225472.
        transport.song_pos_beats = (clap_beattime)std::llround(ppq * (double)CLAP_BEATTIME_FACTOR);
        instance.process(inL, inR, outL, outR, (uint32_t)frames, &pending, nullptr, &transport);
        // Without this the next block would send the same values again.
        pending.clear();
    }
    std::vector<uint8_t> save() override { return instance.save(); }
    bool restore(const std::vector<uint8_t>& bytes) override
    {
        // Values set before the restore must arrive before it; left queued, they would overwrite
        // the restored ones in the next block.
        flush();
        return instance.load(bytes);
    }
    std::string programName(int) override { return {}; }
    bool listsPrograms() const override { return false; }

private:
    void flush()
    {
        if (pending.count() == 0) return;
        instance.flush(&pending, nullptr);
        pending.clear();
    }
    // The host's domain: a stepped parameter as its step number.
    double hostValue(clap_id id, float value) const
    {
        clap_param_info_t info;
        // get_info takes an index, so this relies on each id being equal to its index.
        if (!instance.params()->get_info(instance.plugin, id, &info)) {
            ADD_FAILURE() << "no parameter " << id;
            return 0.0;
        }
        if (!(info.flags & CLAP_PARAM_IS_STEPPED)) return value;
        const int n = (int)info.max_value + 1;
        // With max_value 12, n is 13: 0.3 gives floor(3.9) = 3, and 1.0 gives 13, which is held to
        // 12.
        return std::min(n - 1, (int)std::floor(value * (float)n));
    }

    // Declared before instance, which is built with it and destroyed first.
    ClapTestHost host;
    ClapInstance instance;
    bool inBlocks;
    bool active = false;
    ClapEventList pending;
};

TEST(ClapSession, RestoredSessionsSoundAndReadAsTheVstBuilds)
{
    for (bool inBlocks : {false, true}) {
        SCOPED_TRACE(inBlocks ? "values as events of the next block" : "values through params.flush");
        tyx::test::expectSessionsLikeTheVstBuild(TYX_VST_PATH,
                                                 [&] { return std::make_unique<ClapSessionFace>(inBlocks); });
    }
}

} // namespace
