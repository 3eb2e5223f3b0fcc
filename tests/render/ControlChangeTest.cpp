// Control changes from the host's block loop: each reaches the plug-in
// through effProcessEvents before the block that holds its time, at its
// offset in that block, with the others of the same block in one list.
#include "ControlSchedule.h"
#include "FixtureLog.h"
#include "Host.h"
#include "Renderer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double kRate = 8000.0;
constexpr size_t kInputFrames = 1000, kTailFrames = 203; // 1203 frames: the last block is short for most sizes

struct Scheduled {
    size_t frame;
    int controller, value, channel;
};

// Deliberately out of time order; two pairs share a frame (their order must
// stay), one falls in the tail and one on the render's last frame.
const std::vector<Scheduled> kChanges = {
    {250, 20, 1, 1}, {0, 109, 127, 1}, {99, 7, 64, 16},   {100, 7, 65, 1},      {250, 21, 2, 1},         {101, 0, 0, 2},
    {1, 127, 3, 1},  {1100, 1, 9, 1},  {1202, 102, 0, 1}, {1202, 120, 127, 16}, {kInputFrames, 5, 5, 5},
};

std::vector<ControlChange> asOptions(const std::vector<Scheduled>& changes)
{
    std::vector<ControlChange> options;
    for (const auto& c : changes)
        options.push_back({(double)c.frame / kRate, c.controller, c.value, c.channel});
    return options;
}

// Renders through the wide fixture and returns its log, copied before the binary goes.
std::unique_ptr<FixtureLog> renderWith(const std::vector<ControlChange>& changes, int blockSize, double warmUp = 0.0)
{
    Host host;
    std::string error;
    if (!host.load(FIXTURE_WIDE, error) || !host.start(kRate, blockSize, 120.0, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    Renderer renderer(host.effect(), host.callback(), blockSize);
    renderer.warmUp(warmUp);
    renderer.scheduleControlChanges(changes);
    renderer.render(renderer.feedFor(patternSignal(kRate, 2, kInputFrames), kTailFrames), nullptr);
    host.close();
    auto logOf = reinterpret_cast<FixtureLogFunction>(host.loader().symbol("fixtureLog"));
    return std::make_unique<FixtureLog>(*logOf());
}

class ControlTimingTest : public ::testing::TestWithParam<int> {};

TEST_P(ControlTimingTest, EveryChangeBeforeItsBlockAtItsOffsetInTimeOrder)
{
    const int blockSize = GetParam();
    const auto log = renderWith(asOptions(kChanges), blockSize);
    ASSERT_TRUE(log);
    ASSERT_EQ(log->framesProcessed, (long long)(kInputFrames + kTailFrames));

    std::vector<Scheduled> expected = kChanges;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.frame < b.frame; });
    ASSERT_EQ(log->midiEventCount, (int)expected.size()); // none lost, the tail and the last block included
    int calls = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const FixtureLog::MidiEvent& got = log->midiEvents[i];
        const Scheduled& want = expected[i];
        SCOPED_TRACE("change at frame " + std::to_string(want.frame) + ", controller " +
                     std::to_string(want.controller));
        EXPECT_EQ(got.block, (long long)(want.frame / (size_t)blockSize));
        EXPECT_EQ(got.deltaFrames, (int)(want.frame % (size_t)blockSize));
        EXPECT_EQ(got.type, kVstMidiType);
        EXPECT_EQ(got.byteSize, (int)sizeof(VstMidiEvent));
        EXPECT_EQ(got.data[0], 0xB0 + want.channel - 1);
        EXPECT_EQ(got.data[1], want.controller);
        EXPECT_EQ(got.data[2], want.value);
        EXPECT_EQ(got.data[3], 0);
        // One list per block: a new call exactly when the block changes.
        const bool sameBlock = i > 0 && log->midiEvents[i - 1].block == got.block;
        calls += !sameBlock;
        EXPECT_EQ(got.call, calls - 1);
    }
    EXPECT_EQ(log->processEventsCalls, calls);
}

INSTANTIATE_TEST_SUITE_P(RenderLibrary, ControlTimingTest, ::testing::Values(1, 7, 64, 100, 512, 4096));

TEST(ControlSchedule, TimesGoToTheNearestFrameAndChangesAfterTheEndAreCounted)
{
    // 0.7 s at 44.1 kHz is frame 30870, though 0.7 * 44100 computes as 30869.999999999996.
    const ControlSchedule schedule({{0.7, 1, 1, 1},
                                    {2.0 / 44100.0, 2, 2, 1},
                                    {0.4999 / 44100.0, 3, 3, 1},
                                    {10.0, 4, 4, 1},
                                    {10.0 + 1.0 / 44100.0, 5, 5, 1}},
                                   44100.0);
    ASSERT_EQ(schedule.changeCount(), 5u);
    EXPECT_EQ(schedule.frameOf(0), 0u);
    EXPECT_EQ(schedule.frameOf(1), 2u);
    EXPECT_EQ(schedule.frameOf(2), 30870u);
    EXPECT_EQ(schedule.frameOf(3), 441000u);
    EXPECT_EQ(schedule.countFrom(441000), 2u);
    EXPECT_EQ(schedule.countFrom(441001), 1u);
    EXPECT_EQ(schedule.countFrom(441002), 0u);
}

TEST(ControlSchedule, NoListForABlockWithoutChanges)
{
    ControlSchedule schedule({{1.0, 7, 1, 1}, {1.0, 8, 2, 1}}, 100.0);
    EXPECT_EQ(schedule.eventsFor(0, 100), nullptr);
    VstEvents* events = schedule.eventsFor(100, 1);
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->numEvents, 2);
    EXPECT_EQ(schedule.eventsFor(101, 100), nullptr); // sent once only
    EXPECT_EQ(ControlSchedule().eventsFor(0, 100), nullptr);
}

TEST(RenderLibrary, WarmUpSendsNoChangesAndTheRenderStillGetsThemAll)
{
    const int blockSize = 100;
    const auto log = renderWith({{0.0, 109, 127, 1}, {150.0 / kRate, 110, 1, 1}}, blockSize, 0.05); // 4 warm-up blocks
    ASSERT_TRUE(log);
    ASSERT_EQ(log->midiEventCount, 2);
    EXPECT_EQ(log->midiEvents[0].block, 4); // the first block of the render
    EXPECT_EQ(log->midiEvents[0].deltaFrames, 0);
    EXPECT_EQ(log->midiEvents[1].block, 5);
    EXPECT_EQ(log->midiEvents[1].deltaFrames, 50);
}

} // namespace
