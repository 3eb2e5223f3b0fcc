// The tempo clock: note values of the tempo, the host's tempo, the tick
// indicator and the hold's start on a period boundary.
#include "EngineTestSupport.h"
#include "NoteValues.h"
#include "Quantiser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tyx::test {
namespace {

float numValue(int n) // the table value 1, 3, 5, 7 or 9
{
    for (int i = 0; i < kNumNumerators; ++i)
        if (kNumerators[i] == (float)n) return stepValue(i, kNumNumerators);
    return -1.0f;
}

float denValue(int d)
{
    for (int i = 0; i < kNumDenominators; ++i)
        if (kDenominators[i] == (float)d) return stepValue(i, kNumDenominators);
    return -1.0f;
}

BlockFacts hostTempo(double bpm)
{
    BlockFacts f;
    f.hasTempo = true;
    f.tempo = bpm;
    return f;
}

void block(DelayEngine& engine, int frames, const BlockFacts& facts = BlockFacts())
{
    std::vector<float> in(frames, 0.0f), l(frames), r(frames);
    engine.process(in.data(), in.data(), l.data(), r.data(), frames, facts);
}

struct NoteCase {
    double tempo;
    int num, den;
    float delayMs;
    float dlyTime;
};

class NoteValue : public ::testing::TestWithParam<NoteCase> {};

// Clock mode: the delay is Num/Den of a whole note at the host's tempo, at
// most 3200 ms, and DlyTime follows it.
TEST_P(NoteValue, DelayFollowsHostTempo)
{
    const NoteCase& c = GetParam();
    DelayEngine engine;
    setUp(engine, {{kNum, numValue(c.num)}, {kDen, denValue(c.den)}, {kDlyClk, kOn}});
    block(engine, 64, hostTempo(c.tempo));
    EXPECT_FLOAT_EQ(engine.delayMs(), c.delayMs);
    EXPECT_FLOAT_EQ(engine.getParameter(kDlyTime), c.dlyTime);
}

INSTANTIATE_TEST_SUITE_P(TempoClock, NoteValue,
                         ::testing::Values(NoteCase{120.0, 1, 4, 500.0f, 0.15625f},
                                           NoteCase{100.0, 3, 8, 900.0f, 900.0f / 3200.0f},
                                           NoteCase{60.0, 1, 1, 3200.0f, 1.0f},
                                           NoteCase{400.0, 1, 96, 6.25f, 6.25f / 3200.0f},
                                           NoteCase{90.0, 9, 16, 1500.0f, 1500.0f / 3200.0f}));

// The echo really comes at the note value.
TEST(TempoClock, EchoAtTheNoteValue)
{
    DelayEngine engine;
    setUp(engine, {{kNum, numValue(3)}, {kDen, denValue(8)}, {kDlyClk, kOn}, {kMix, 1.0f}, {kFbck, 0.0f}});
    std::vector<float> out = run(engine, impulse(44100, 0), 512, hostTempo(100.0));
    std::vector<int> found = peaks(out, 0.02f, 1000);
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0], 39690, 88); // 900 ms
}

struct HostTempoCase {
    double given;
    float taken;
};

class HostTempo : public ::testing::TestWithParam<HostTempoCase> {};

TEST_P(HostTempo, LimitedTo40To400)
{
    DelayEngine engine;
    block(engine, 32, hostTempo(GetParam().given));
    EXPECT_EQ(engine.getTempo(), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(TempoClock, HostTempo,
                         ::testing::Values(HostTempoCase{20.0, 40.0f}, HostTempoCase{500.0, 400.0f},
                                           HostTempoCase{133.0, 133.0f}, HostTempoCase{-1e300, 40.0f},
                                           HostTempoCase{1e300, 400.0f}, HostTempoCase{NAN, 120.0f}));

TEST(TempoClock, NoTimeInfoKeepsTheTempo)
{
    DelayEngine engine;
    setUp(engine, {{kDlyClk, kOn}});
    block(engine, 64, hostTempo(97.0));
    float delay = engine.delayMs();
    block(engine, 64);
    EXPECT_EQ(engine.getTempo(), 97.0f);
    EXPECT_EQ(engine.delayMs(), delay);
}

TEST(TempoClock, EditorTempo)
{
    DelayEngine engine;
    setUp(engine, {{kDlyClk, kOn}, {kNum, numValue(1)}, {kDen, denValue(4)}});
    engine.setTempo(0.0f);
    EXPECT_EQ(engine.getTempo(), 40.0f);
    engine.setTempo(0.5f);
    EXPECT_EQ(engine.getTempo(), 200.0f);
    EXPECT_FLOAT_EQ(engine.delayMs(), 300.0f);
}

// The hold waits for the boundary in clock mode, whatever the block sizes;
// DlyTime, Dly<>Clk and tempo leave the delay alone while it holds.
class HoldOnBoundary : public ::testing::TestWithParam<int> {};

TEST_P(HoldOnBoundary, StartsAtThePeriodBoundary)
{
    const int blockSize = GetParam();
    DelayEngine engine;
    setUp(engine, {{kNum, numValue(1)}, {kDen, denValue(4)}, {kDlyClk, kOn}}); // 500 ms at 120 BPM
    const int period = 22050;
    int frame = 0;
    auto advanceTo = [&](int target) {
        while (frame < target) {
            int n = std::min(blockSize, target - frame);
            BlockFacts f = hostTempo(120.0);
            f.hasSongPosition = true;
            f.songPosition = frame / 22050.0;
            block(engine, n, f);
            frame += n;
        }
    };
    advanceTo(30000);
    engine.setParameter(kRptInf, kOn);
    settle(engine); // taken up at the next block
    EXPECT_FALSE(engine.holdActive());
    engine.setParameter(kDlyTime, 0.9f);
    engine.setTempo(0.8f);
    engine.setParameter(kDlyClk, kOff);
    EXPECT_EQ(engine.delayMs(), 500.0f);
    advanceTo(2 * period - blockSize - 1);
    EXPECT_FALSE(engine.holdActive()) << "started before the boundary";
    advanceTo(2 * period + blockSize + 1);
    EXPECT_TRUE(engine.holdActive()) << "missed the boundary";
    EXPECT_EQ(engine.delayMs(), 500.0f);
}

INSTANTIATE_TEST_SUITE_P(TempoClock, HoldOnBoundary, ::testing::Values(1, 7, 441, 512, 2205));

// The tick flag: set near a boundary, cleared once the editor has read it
// and a sample outside the window has passed.
TEST(TempoClock, TickFlagNearBoundaries)
{
    DelayEngine engine;
    setUp(engine, {{kNum, numValue(1)}, {kDen, denValue(4)}, {kDlyClk, kOn}}); // period 22050 samples
    int frame = 0;
    auto advance = [&](int frames) {
        BlockFacts f = hostTempo(120.0);
        f.hasSongPosition = true;
        f.songPosition = frame / 22050.0;
        block(engine, frames, f);
        frame += frames;
    };
    advance(100);
    EXPECT_TRUE(engine.getDisplayState().tick) << "the start of the song is a boundary";
    advance(11000);
    engine.getDisplayState();
    advance(1);
    EXPECT_FALSE(engine.getDisplayState().tick) << "mid-period after acknowledgement";
    advance(10500); // frame 21601: inside the last 20 ms
    EXPECT_TRUE(engine.getDisplayState().tick);
    advance(1500); // past the boundary, and the flag not acknowledged
    EXPECT_TRUE(engine.getDisplayState().tick);
    advance(2000);
    EXPECT_FALSE(engine.getDisplayState().tick);
}

// DlyTime 0 in delay mode: there is no period; the indicator stays lit and
// nothing divides by zero.
TEST(TempoClock, ZeroDelayKeepsTickLit)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.0f}});
    for (int k = 0; k < 3; ++k) {
        engine.getDisplayState();
        block(engine, 50);
        EXPECT_TRUE(engine.getDisplayState().tick);
    }
}

class SongPosition : public ::testing::TestWithParam<double> {};

// Whatever song position a host sends, the clock stays defined: the audio
// is finite and the display sane.
TEST_P(SongPosition, AnyHostPositionIsSafe)
{
    DelayEngine engine;
    setUp(engine, {{kDlyClk, kOn}, {kFbck, 0.5f}, {kRptInf, kOn}});
    BlockFacts f = hostTempo(140.0);
    f.hasSongPosition = true;
    f.songPosition = GetParam();
    std::vector<float> out = run(engine, sine(4096, 300.0f, 0.5f), 256, f);
    EXPECT_TRUE(allFinite(out));
    DisplayState s = engine.getDisplayState();
    EXPECT_GE(s.nominalDelayMs, 0);
    EXPECT_LE(s.nominalDelayMs, 3200);
}

INSTANTIATE_TEST_SUITE_P(TempoClock, SongPosition,
                         ::testing::Values(0.0, -5.3, 3e9, -3e9, 1e300, -1e300, NAN, INFINITY, 1e-300, 123456.789));

} // namespace
} // namespace tyx::test
