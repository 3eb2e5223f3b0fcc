// The delay line on rendered audio: echo spacing with the delay time, the
// manual clock factor and the doubler; Power, Mix and the polarity
// switches; the input limiter; the infinite repeat.
#include "EngineTestSupport.h"
#include "FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tyx::test {
namespace {

constexpr float kFs = 44100.0f;

int ms(float milliseconds) { return (int)std::lround(milliseconds * kFs / 1000.0f); }

struct SpacingCase {
    const char* name;
    float dlyTime;
    float manVco;
    bool doubled;
    float expectedMs; // spacing between consecutive repeats
};

class EchoSpacing : public ::testing::TestWithParam<SpacingCase> {};

// An impulse with feedback 0.5, wet only: the first echo and the gap to the
// second one both equal the delay at the present clock factor.
TEST_P(EchoSpacing, RepeatsComeAtTheClockedDelay)
{
    const SpacingCase& c = GetParam();
    DelayEngine engine;
    setUp(engine,
          {{kDlyTime, c.dlyTime}, {kManVCO, c.manVco}, {kDlyx2, c.doubled ? kOn : kOff}, {kFbck, 0.5f}, {kMix, 1.0f}});
    const int frames = ms(2.6f * c.expectedMs) + 4096;
    std::vector<float> out = run(engine, impulse(frames, 100));
    std::vector<int> found = peaks(out, 0.01f, ms(0.5f * c.expectedMs));
    ASSERT_GE(found.size(), 2u) << c.name << " first peak " << (found.empty() ? 0.0f : out[found[0]]);
    const int tolerance = ms(2.0f);
    EXPECT_NEAR(found[0] - 100, ms(c.expectedMs), tolerance) << c.name;
    EXPECT_NEAR(found[1] - found[0], ms(c.expectedMs), tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(DelayLine, EchoSpacing,
                         ::testing::Values(SpacingCase{"nominal800", 0.25f, 0.5f, false, 800.0f},
                                           SpacingCase{"manual1p5", 0.25f, 1.0f, false, 1200.0f},
                                           SpacingCase{"manual1p5Doubled", 0.25f, 1.0f, true, 2400.0f},
                                           SpacingCase{"manualHalf", 0.1f, 0.0f, false, 160.0f},
                                           SpacingCase{"doubled", 0.125f, 0.5f, true, 800.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new DlyTime moves the read position at once: the next repeat already
// has the new spacing.
TEST(DelayLine, DelayTimeChangeTakesEffectAtOnce)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.1f}, {kFbck, 0.0f}, {kMix, 1.0f}}); // 320 ms
    std::vector<float> first = run(engine, impulse(ms(100.0f), 0));
    engine.setParameter(kDlyTime, 0.05f); // 160 ms, while the impulse is in the line
    std::vector<float> rest = run(engine, silence(ms(600.0f)));
    std::vector<int> found = peaks(rest, 0.02f, ms(50.0f));
    ASSERT_FALSE(found.empty());
    // The line was read 160 ms behind the write position from the change on,
    // so the impulse (written at 0) came out 160 ms after it was written.
    EXPECT_NEAR(found[0] + ms(100.0f), ms(160.0f), ms(2.0f));
}

TEST(DelayLine, PowerOffPassesInputBitForBit)
{
    DelayEngine engine;
    setUp(engine, {{kFbck, 0.8f}, {kDlyTime, 0.05f}, {kPower, kOff}, {kInput, 1.0f}});
    std::vector<float> in = sine(3000, 440.0f, 0.9f);
    in[10] = -0.0f;
    in[11] = 1e-42f; // denormal
    in[12] = 3e38f;  // huge
    in[13] = -7.5f;
    std::vector<float> inR = sine(3000, 97.0f, 0.3f);
    std::vector<float> outL, outR;
    runStereo(engine, in, inR, outL, outR, 333);
    EXPECT_TRUE(sameBits(outL, in));
    EXPECT_TRUE(sameBits(outR, inR));

    // Mono output: the mean of the two inputs.
    std::vector<float> mono(3000);
    BlockFacts facts;
    facts.rightOutputConnected = false;
    engine.process(in.data(), inR.data(), mono.data(), nullptr, 3000, facts);
    for (int i = 0; i < 3000; i += 97)
        ASSERT_EQ(mono[i], 0.5f * in[i] + 0.5f * inR[i]);
}

// With Power off the engine keeps running: switching it back on plays the
// repeats that built up meanwhile.
TEST(DelayLine, PowerOnAgainPlaysRepeatsBuiltMeanwhile)
{
    DelayEngine engine;
    setUp(engine, {{kPower, kOff}, {kDlyTime, 0.1f}, {kFbck, 0.0f}, {kMix, 1.0f}});
    std::vector<float> during = run(engine, impulse(ms(200.0f), 0));
    EXPECT_EQ(during[0], 1.0f);
    engine.setParameter(kPower, kOn);
    std::vector<float> after = run(engine, silence(ms(300.0f)));
    std::vector<int> found = peaks(after, 0.02f, ms(50.0f));
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0] + ms(200.0f), ms(320.0f), ms(2.0f));
}

TEST(DelayLine, MixZeroIsDryTimesOutputGain)
{
    DelayEngine engine;
    setUp(engine, {{kMix, 0.0f}, {kOutput, 0.25f}, {kDlyTime, 0.01f}, {kFbck, 0.7f}}); // output gain 0.25
    std::vector<float> in = sine(ms(300.0f), 300.0f, 0.5f);
    std::vector<float> out = run(engine, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], 0.25f * in[i], 1e-6f) << i;
}

TEST(DelayLine, MixOneIsOnlyTheDelayedSignal)
{
    DelayEngine engine;
    setUp(engine, {{kMix, 1.0f}, {kDlyTime, 0.05f}, {kFbck, 0.0f}});
    std::vector<float> in(ms(400.0f), 0.0f);
    for (int i = 0; i < ms(20.0f); ++i)
        in[i] = 0.5f * std::sin(0.05f * i);
    std::vector<float> out = run(engine, in);
    EXPECT_LT(maxAbs(out, 0, ms(150.0f)), 1e-6f); // before the echo: nothing of the dry input
    EXPECT_GT(maxAbs(out, ms(155.0f), ms(185.0f)), 0.2f);
}

struct PolarityCase {
    const char* name;
    bool dlyInv, fbInv;
    float firstSign, secondSign; // of the first and second echo relative to the input
};

class Polarity : public ::testing::TestWithParam<PolarityCase> {};

// DlyInv turns the delayed part of the output only; FbInv turns every
// second repeat.
TEST_P(Polarity, EchoSigns)
{
    const PolarityCase& c = GetParam();
    DelayEngine engine;
    setUp(engine, {{kMix, 0.5f},
                   {kDlyTime, 0.05f},
                   {kFbck, 0.6f},
                   {kDlyInv, c.dlyInv ? kOn : kOff},
                   {kFbInv, c.fbInv ? kOn : kOff}});
    std::vector<float> out = run(engine, impulse(ms(400.0f), 0, 1.0f));
    EXPECT_GT(out[0], 0.1f) << "the dry impulse keeps its polarity";
    auto signedPeak = [&](int centre) {
        int best = centre - ms(3.0f);
        for (int i = centre - ms(3.0f); i < centre + ms(3.0f); ++i)
            if (std::fabs(out[i]) > std::fabs(out[best])) best = i;
        return out[best];
    };
    EXPECT_GT(signedPeak(ms(160.0f)) * c.firstSign, 0.05f) << c.name;
    EXPECT_GT(signedPeak(ms(320.0f)) * c.secondSign, 0.02f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(DelayLine, Polarity,
                         ::testing::Values(PolarityCase{"plain", false, false, 1, 1},
                                           PolarityCase{"dlyInv", true, false, -1, -1},
                                           PolarityCase{"fbInv", false, true, 1, -1},
                                           PolarityCase{"both", true, true, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimiterCase {
    float level;    // constant input at unity input gain
    float expected; // limited line level
};

class Limiter : public ::testing::TestWithParam<LimiterCase> {};

// A constant input through the zero-delay path (DlyTime 0, wet only) shows
// the limited line input: level*(1 - level/4) up to 2, then 1.
TEST_P(Limiter, ConstantInputLevels)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.0f}, {kMix, 1.0f}, {kFbck, 0.0f}});
    std::vector<float> out = run(engine, std::vector<float>(ms(50.0f), GetParam().level));
    EXPECT_NEAR(out.back(), GetParam().expected, 2e-4f * std::fabs(GetParam().expected)) << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(DelayLine, Limiter,
                         ::testing::Values(LimiterCase{0.01f, 0.009975f}, LimiterCase{0.5f, 0.4375f},
                                           LimiterCase{1.0f, 0.75f}, LimiterCase{2.0f, 1.0f}, LimiterCase{3.0f, 1.0f},
                                           LimiterCase{40.0f, 1.0f}, LimiterCase{-1.0f, -0.75f}));

// With full feedback a loud input cannot make the repeats grow without bound.
TEST(DelayLine, FullFeedbackStaysBounded)
{
    DelayEngine engine;
    setUp(engine, {{kFbck, 1.0f}, {kInput, 1.0f}, {kDlyTime, 0.01f}, {kMix, 1.0f}});
    std::vector<float> in(ms(3000.0f));
    uint32_t state = 1;
    for (float& x : in) {
        state = state * 1664525u + 1013904223u;
        x = (float)((double)state / 2147483648.0 - 1.0) * 2.0f;
    }
    std::vector<float> out = run(engine, in);
    EXPECT_LT(maxAbs(out, 0, (int)out.size()), 8.0f);
    EXPECT_GT(rms(out, ms(2000.0f), ms(3000.0f)), 0.1f);
}

class InfiniteRepeat : public ::testing::TestWithParam<float> {};

// In delay mode the hold recirculates the line: after 50 ms the repeats
// neither decay nor change, whatever the feedback, and new input is not
// written into the line (it is still heard dry).
TEST_P(InfiniteRepeat, RepeatsFreeze)
{
    const float feedback = GetParam();
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.05f}, {kFbck, feedback}, {kMix, 1.0f}}); // 160 ms = 7056 cells
    std::vector<float> pluck(ms(100.0f));
    for (size_t i = 0; i < pluck.size(); ++i)
        pluck[i] = 0.8f * std::exp(-0.0005f * i) * std::sin(0.07f * i);
    run(engine, pluck);
    engine.setParameter(kRptInf, kOn);
    run(engine, silence(ms(100.0f)));
    // New, loud input from now on; the wet output must not pick it up.
    std::vector<float> out = run(engine, sine(ms(1000.0f), 1234.0f, 0.9f));
    const int period = ms(160.0f);
    const int a = ms(100.0f);
    float level = rms(out, a, a + period);
    EXPECT_GT(level, 0.01f);
    for (int k = 1; k < 5; ++k)
        for (int i = 0; i < period; ++i)
            ASSERT_NEAR(out[a + k * period + i], out[a + i], 1e-6f) << "period " << k << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P(DelayLine, InfiniteRepeat, ::testing::Values(0.0f, 0.4f, 1.0f));

// RptInf off: the writes move back to the input within 50 ms.
TEST(DelayLine, InfiniteRepeatReleasesToInput)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.05f}, {kFbck, 0.0f}, {kMix, 1.0f}, {kRptInf, kOn}});
    run(engine, silence(ms(100.0f)));
    engine.setParameter(kRptInf, kOff);
    run(engine, silence(ms(60.0f)));
    std::vector<float> out = run(engine, impulse(ms(300.0f), 0));
    std::vector<int> found = peaks(out, 0.02f, ms(50.0f));
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0], ms(160.0f), ms(2.0f));
}

} // namespace
} // namespace tyx::test
