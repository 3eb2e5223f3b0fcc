// The modulation of the delay clock: manual factor, oscillator extremes,
// square jumps, the envelope, and the clock factor's floor.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tyx::test {
namespace {

// Runs `frames` one-sample blocks of `input` (looping it) and records the
// clock factor after each.
std::vector<float> clockTrace(DelayEngine& engine, int frames, float input = 0.0f)
{
    std::vector<float> trace(frames);
    float out[1], right[1];
    for (int i = 0; i < frames; ++i) {
        engine.process(&input, &input, out, right, 1, BlockFacts());
        trace[i] = engine.clockSpeed();
    }
    return trace;
}

struct ManualCase {
    float manVco, depth;
    float ratio;
};

class ManualRatio : public ::testing::TestWithParam<ManualCase> {};

// ManVCO's factor narrows with Depth, whichever of the two is set first.
TEST_P(ManualRatio, FromManVcoAndDepthInEitherOrder)
{
    const ManualCase& c = GetParam();
    DelayEngine a, b;
    a.setParameter(kManVCO, c.manVco);
    a.setParameter(kDepth, c.depth);
    b.setParameter(kDepth, c.depth);
    b.setParameter(kManVCO, c.manVco);
    settle(a);
    settle(b);
    EXPECT_FLOAT_EQ(a.manualRatio(), c.ratio);
    EXPECT_EQ(a.manualRatio(), b.manualRatio());
}

INSTANTIATE_TEST_SUITE_P(Modulation, ManualRatio,
                         ::testing::Values(ManualCase{1.0f, 0.0f, 1.5f}, ManualCase{1.0f, 1.0f, 1.0f},
                                           ManualCase{0.0f, 0.0f, 0.5f}, ManualCase{0.0f, 0.5f, 0.75f},
                                           ManualCase{0.5f, 0.3f, 1.0f}));

struct DepthZeroCase {
    float manVco, waveform, rate;
    bool doubled;
};

class DepthZero : public ::testing::TestWithParam<DepthZeroCase> {};

// Depth 0: the clock factor is the manual factor times the doubler on every
// sample, whatever the oscillator does.
TEST_P(DepthZero, ClockIsManualFactor)
{
    const DepthZeroCase& c = GetParam();
    DelayEngine engine;
    setUp(engine, {{kDepth, 0.0f},
                   {kManVCO, c.manVco},
                   {kWaveform, c.waveform},
                   {kRate, c.rate},
                   {kDlyx2, c.doubled ? kOn : kOff}});
    const float expected = engine.manualRatio() * (c.doubled ? 2.0f : 1.0f);
    for (float s : clockTrace(engine, 5000, 0.7f))
        ASSERT_EQ(s, expected);
}

INSTANTIATE_TEST_SUITE_P(Modulation, DepthZero,
                         ::testing::Values(DepthZeroCase{0.5f, 0.0f, 1.0f, false},
                                           DepthZeroCase{1.0f, 1.0f, 1.0f, true},
                                           DepthZeroCase{0.2f, 0.5f, 0.5f, false},
                                           DepthZeroCase{0.9f, 0.3f, 0.9f, true}));

// Depth 1, ManVCO 0.5, sine: the factor swings between 0.5 and 1.5.
TEST(Modulation, FullDepthSineSwingsHalfToOneAndAHalf)
{
    DelayEngine engine;
    setUp(engine, {{kDepth, 1.0f}, {kManVCO, 0.5f}, {kWaveform, 0.0f}, {kRate, 1.0f}}); // 10 Hz
    std::vector<float> trace = clockTrace(engine, 4410 * 2);
    auto [lo, hi] = std::minmax_element(trace.begin(), trace.end());
    EXPECT_NEAR(*lo, 0.5f, 1e-3f);
    EXPECT_NEAR(*hi, 1.5f, 1e-3f);
}

// Square shape: two values only, jumping every half period with nothing in
// between.
TEST(Modulation, SquareJumpsBetweenTwoValues)
{
    DelayEngine engine;
    setUp(engine, {{kDepth, 1.0f}, {kManVCO, 0.5f}, {kWaveform, 1.0f}, {kRate, 0.5f}}); // 1 Hz
    std::vector<float> trace = clockTrace(engine, 3 * 44100);
    std::vector<int> jumps;
    for (size_t i = 0; i < trace.size(); ++i) {
        bool low = std::fabs(trace[i] - 0.5f) < 1e-6f, high = std::fabs(trace[i] - 1.5f) < 1e-6f;
        ASSERT_TRUE(low || high) << i << ": " << trace[i];
        if (i > 0 && trace[i] != trace[i - 1]) jumps.push_back((int)i);
    }
    ASSERT_GE(jumps.size(), 4u);
    for (size_t k = 1; k < jumps.size(); ++k)
        EXPECT_NEAR(jumps[k] - jumps[k - 1], 22050, 10); // the phase sum drifts by a few samples
}

// The envelope alone (Waveform 0.5): silence settles the factor at 0.5,
// a loud steady input raises it towards 1.5.
TEST(Modulation, EnvelopeFollowsTheInputLevel)
{
    DelayEngine engine;
    setUp(engine, {{kDepth, 1.0f}, {kManVCO, 0.5f}, {kWaveform, 0.5f}, {kFbck, 0.0f}});
    std::vector<float> quiet = clockTrace(engine, 20000, 0.0f);
    EXPECT_NEAR(quiet.back(), 0.5f, 0.02f);
    std::vector<float> loud = clockTrace(engine, 40000, 3.0f);
    EXPECT_GT(loud.back(), 1.3f);
    EXPECT_LE(loud.back(), 1.5f + 1e-4f);
}

// Depth falling steeply from 1 to 0 with ManVCO 0: the smoothed depth lags,
// and the raw factor would reach 0 and below. It is held at a small floor,
// so every sample runs a bounded number of ticks and the output stays finite.
TEST(Modulation, CollapsingClockStaysBoundedAndFinite)
{
    DelayEngine engine;
    setUp(engine, {{kDepth, 1.0f}, {kManVCO, 0.0f}, {kWaveform, 0.5f}, {kFbck, 0.0f}, {kDlyTime, 0.02f}});
    clockTrace(engine, 20000, 0.0f); // silence: the envelope term settles near -0.5, S near 0.5
    engine.setParameter(kDepth, 0.0f);
    engine.setParameter(kFbck, 0.9f);
    std::vector<float> trace = clockTrace(engine, 6000, 0.0f);
    float lowest = *std::min_element(trace.begin(), trace.end());
    EXPECT_EQ(lowest, 1.0f / 64.0f) << "the raw factor did not reach the floor";
    EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](float s) { return s >= 1.0f / 64.0f; }));
    std::vector<float> out = run(engine, sine(4410, 220.0f, 0.5f), 64);
    EXPECT_TRUE(allFinite(out));
    EXPECT_NEAR(trace.back(), 0.5f, 1e-3f) << "settled at the manual factor";
}

} // namespace
} // namespace tyx::test
