// The engine's side of the host services: parameter mapping and its
// guards, suspend and resume, the display snapshot.
#include "EngineCases.h"
#include "EngineTestSupport.h"
#include "FactoryBank.h"
#include "ParameterInfo.h"
#include "ParameterMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tyx::test {
namespace {

TEST(Parameters, ClampedAndNonFiniteIgnored)
{
    DelayEngine engine;
    EXPECT_EQ(engine.setParameter(kMix, 1.5f), 1.0f);
    EXPECT_EQ(engine.getParameter(kMix), 1.0f);
    EXPECT_EQ(engine.setParameter(kMix, -0.5f), 0.0f);
    EXPECT_EQ(engine.getParameter(kMix), 0.0f);
    engine.setParameter(kFbck, 0.3f);
    // A non-finite value must leave the stored 0.3 alone, and the call answers with that kept
    // value, not with the one passed in.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_EQ(engine.setParameter(kFbck, bad), 0.3f);
        EXPECT_EQ(engine.getParameter(kFbck), 0.3f);
    }
    // The value is clamped before it is mapped, so 1.5 ends at the top of the range, 3200 ms, and
    // not at 4800.
    EXPECT_EQ(engine.setParameter(kDlyTime, 1.5f), 1.0f);
    EXPECT_EQ(engine.delayMs(), 3200.0f);
    // For index 40 a read answers 0, while a set just hands back the value it was given.
    EXPECT_EQ(engine.getParameter(40), 0.0f);
    EXPECT_EQ(engine.setParameter(40, 0.7f), 0.7f);
}

// While the repeat holds, the delay and the mode stay; what is set
// meanwhile is kept, answered, and taken up when the repeat is released.
TEST(Parameters, ValuesSetUnderTheHoldTakeEffectOnRelease)
{
    DelayEngine engine;
    // DlyTime spans 3200 ms linearly, so 0.25 is the 800 ms that the hold must keep below.
    engine.setParameter(kDlyTime, 0.25f);
    engine.setParameter(kRptInf, kOn);
    settle(engine); // the hold begins at this block
    engine.setParameter(kDlyTime, 0.5f);
    EXPECT_EQ(engine.getParameter(kDlyTime), 0.5f);
    // Clock mode replaces the pending 0.5 with the tempo's delay: four beats of 500 ms are 2000
    // ms, and 2000 / 3200 is 0.625. The parameter already answers this while delayMs and the
    // working values still show the held state.
    engine.setParameter(kDlyClk, kOn);
    settle(engine);
    EXPECT_EQ(engine.getParameter(kDlyClk), kOn);
    EXPECT_EQ(engine.getParameter(kDlyTime), 0.625f) << "a whole note at 120 BPM, kept for the release";
    EXPECT_EQ(engine.delayMs(), 800.0f) << "the held delay";
    EXPECT_FALSE(engine.workingValues().clockMode);
    // delayMs follows the switch at once, before any block; the working values change only with
    // the settle after it.
    engine.setParameter(kRptInf, kOff);
    EXPECT_EQ(engine.delayMs(), 2000.0f) << "what the release will take up";
    settle(engine);
    EXPECT_TRUE(engine.workingValues().clockMode);
    EXPECT_EQ(engine.workingValues().delayMs, 2000.0f);
    engine.setParameter(kDlyTime, 0.1f);
    EXPECT_EQ(engine.getParameter(kDlyTime), 0.625f) << "the tempo gives the delay in clock mode";
}

// Values set between two blocks take effect together at the next one,
// whatever their order: a repeat switched on together with the clock mode
// waits for the clock's period boundary, as if the mode had come first.
TEST(Parameters, ChangesBetweenBlocksTakeEffectInAnyOrder)
{
    // The repeat stands before the clock mode here, so an engine that acted on each set as it came
    // would start the hold at once in the forward pass and not in the reversed one.
    const std::vector<std::pair<int, float>> changes = {
        {kDlyTime, 0.3f}, {kRptInf, kOn}, {kDlyClk, kOn}, {kNum, 0.3f}, {kDen, 0.3f}};
    DelayEngine::WorkingValues first{};
    for (bool reversed : {false, true}) {
        DelayEngine engine;
        // A first block with the default parameters, so that the changes really fall between two
        // blocks.
        settle(engine);
        if (reversed)
            for (auto it = changes.rbegin(); it != changes.rend(); ++it)
                engine.setParameter(it->first, it->second);
        else
            for (auto [index, value] : changes)
                engine.setParameter(index, value);
        settle(engine);
        EXPECT_TRUE(engine.workingValues().clockMode) << reversed;
        EXPECT_TRUE(engine.workingValues().repeatInfinite) << reversed;
        EXPECT_FALSE(engine.holdActive()) << "in clock mode the hold waits for the boundary; " << reversed;
        EXPECT_FLOAT_EQ(engine.delayMs(), 2000.0f * 3.0f / 4.0f) << reversed; // Num 3, Den 4
        // The forward pass runs first and fills first, so the reversed pass has something to
        // compare with.
        if (reversed) {
            EXPECT_EQ(engine.workingValues(), first);
        }
        first = engine.workingValues();
    }
}

// A DlyTime sent in clock mode counts for a Dly<>Clk off sent before the
// next block (a host restoring in index order), and only then: a block in
// between, or a later DlyTime (a program applied meanwhile), wins.
TEST(Parameters, ADelaySentInClockModeCountsForTheClocksEndBeforeTheNextBlock)
{
    const struct {
        const char* what;
        std::function<void(DelayEngine&)> between;
        float expected;
    } cases[] = {
        {"nothing", [](DelayEngine&) {}, 0.013f},
        {"a block", [](DelayEngine& engine) { settle(engine); }, 0.625f}, // the clock's whole note at 120 BPM
        {"a suspend and resume", [](DelayEngine& engine) { engine.suspend(), engine.resume(44100.0f); }, 0.013f},
        {"a program in delay mode",
         [](DelayEngine& engine) {
             engine.beginProgramSelection();
             engine.setParameter(kDlyTime, 0.4f);
         },
         0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DelayEngine engine;
        engine.setParameter(kDlyClk, kOn);
        settle(engine);
        engine.setParameter(kDlyTime, 0.013f);
        EXPECT_EQ(engine.getParameter(kDlyTime), 0.625f) << "the tempo gives the delay in clock mode";
        c.between(engine);
        engine.setParameter(kDlyClk, kOff);
        EXPECT_EQ(engine.getParameter(kDlyTime), c.expected);
        settle(engine);
        EXPECT_FALSE(engine.workingValues().clockMode);
        EXPECT_EQ(engine.workingValues().delayMs, c.expected * 3200.0f);
    }
}

// Program selection turns the clock mode off first, so a program's DlyTime
// is always taken.
// An engine that is never given a program answers and sounds as the
// parameter table's values say: the same as one given them one by one.
TEST(Parameters, FreshEngineStartsFromTheParameterTable)
{
    DelayEngine fresh, given;
    for (int i = 0; i < kNumSoundParameters; ++i) {
        EXPECT_EQ(fresh.getParameter(i), kParameters[i].initValue) << kParameters[i].name;
        given.setParameter(i, kParameters[i].initValue);
    }
    const std::vector<float> input = testSignal(44100 * 5 / 2);
    EngineCase none{"none", {}, {}};
    for (DelayEngine* engine : {&fresh, &given})
        engine->resume(44100.0f);
    EXPECT_EQ(render(fresh, none, input, {512}), render(given, none, input, {512}));
    EXPECT_EQ(fresh.getDisplayState().nominalDelayMs, (int)(delayMsFor(kParameters[kDlyTime].initValue) + 0.5f));
}

// Program selection turns the clock mode off first, so a program's DlyTime
// is always taken.
TEST(Parameters, ProgramSelectionTakesDelayTime)
{
    DelayEngine engine;
    engine.setParameter(kDlyClk, kOn);
    engine.beginProgramSelection();
    engine.setParameter(kDlyClk, 0.0f);
    engine.setParameter(kDlyTime, 0.4f);
    EXPECT_EQ(engine.getParameter(kDlyTime), 0.4f);
    // 0.4 of 3200 ms. No block has run since the sets, so delayMs must answer from the parameters
    // alone.
    EXPECT_FLOAT_EQ(engine.delayMs(), 1280.0f);
}

TEST(Parameters, SmoothedFeedbackReachesExactZero)
{
    DelayEngine engine;
    setUp(engine, {{kFbck, 1.0f}});
    ASSERT_EQ(engine.smoothedFeedback(), 1.0f);
    run(engine, silence(64)); // running: a change now glides
    engine.setParameter(kFbck, 0.0f);
    float in = 0.0f, l, r;
    int zeroAt = -1;
    for (int i = 1; i <= 4000; ++i) {
        engine.process(&in, &in, &l, &r, 1, BlockFacts());
        if (engine.smoothedFeedback() == 0.0f) {
            if (zeroAt < 0) zeroAt = i;
        } else {
            ASSERT_LT(zeroAt, 0) << "left zero again at " << i;
        }
    }
    EXPECT_NEAR(zeroAt, 2700, 60);
}

// The rate handed to resume, the rate the engine then runs at, and the sizes that follow from it.
// The buffer holds 3.2 s plus one sample: 44100 * 3.2 + 1 = 141121.
struct RateCase {
    float host;
    int used;
    int bufferLength;
    int levelWindow;
};

class Resume : public ::testing::TestWithParam<RateCase> {};

TEST_P(Resume, RateAndSizes)
{
    const RateCase& c = GetParam();
    DelayEngine engine;
    engine.resume(c.host);
    EXPECT_EQ(engine.sampleRate(), c.used);
    EXPECT_EQ(engine.bufferLength(), c.bufferLength);
    EXPECT_EQ(engine.levelWindow(), c.levelWindow);
    // It runs, with echoes at the rate it uses.
    setUp(engine, {{kDlyTime, 0.05f}, {kMix, 1.0f}, {kFbck, 0.0f}}, c.host);
    // A quarter second leaves room for the echo at 0.05 * 3200 = 160 ms. With Mix at 1 and no
    // feedback the first peak found is that echo: frame 7056 at 44100 Hz, give or take 88. Lengths
    // use the engine's rate, since the host's may have been refused or be NaN.
    std::vector<float> out = run(engine, impulse(c.used / 4, 0));
    std::vector<int> found = peaks(out, 0.02f, c.used / 100);
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0], c.used * 0.16, c.used * 0.002);
}

// 4000, 250000 and NaN fall back to 44100 Hz, while 5000 and 192000 are taken as they are. The
// level window is 2 at both 5000 and 22050 Hz.
INSTANTIATE_TEST_SUITE_P(HostServices, Resume,
                         ::testing::Values(RateCase{44100.0f, 44100, 141121, 4}, RateCase{4000.0f, 44100, 141121, 4},
                                           RateCase{250000.0f, 44100, 141121, 4}, RateCase{NAN, 44100, 141121, 4},
                                           RateCase{96000.0f, 96000, 307201, 8}, RateCase{22050.0f, 22050, 70561, 2},
                                           RateCase{192000.0f, 192000, 614401, 16}, RateCase{5000.0f, 5000, 16001, 2}));

TEST(HostServices, RateChangeKeepsDoublerCorner)
{
    DelayEngine engine;
    engine.setParameter(kDlyx2, kOn);
    // No block runs between the switch and the check, so resume itself must pick the corner from
    // the doubler parameter. At 96000 Hz it stays at 6000 Hz and is not scaled up with the rate.
    engine.resume(96000.0f);
    EXPECT_EQ(engine.bandLimitCorner(), 6000.0f);
    engine.setParameter(kDlyx2, kOff);
    settle(engine);
    EXPECT_EQ(engine.bandLimitCorner(), 14000.0f);
}

// A new rate takes effect in the loop at once: an engine that ran, was
// resumed at another rate and given no parameter since sounds as one whose
// rate-dependent values (the oscillator's step, the band limit) were derived
// again by a parameter set to the value it had.
TEST(HostServices, RateChangeReachesTheLoop)
{
    const std::vector<float> input = sine(48000, 440.0f, 0.5f);
    for (float rate : {96000.0f, 22050.0f}) {
        std::vector<float> out[2];
        for (int touched = 0; touched < 2; ++touched) {
            DelayEngine engine;
            applyProgram(engine, findCase("factory1")->values); // the sine at 0.44 Hz, Depth above 0
            engine.resume(44100.0f);
            run(engine, input);
            engine.suspend();
            engine.resume(rate);
            if (touched) {
                engine.setParameter(kRate, engine.getParameter(kRate));
                engine.setParameter(kDlyx2, engine.getParameter(kDlyx2));
            }
            out[touched] = run(engine, input);
        }
        EXPECT_TRUE(out[0] == out[1]) << rate << " Hz";
    }
}

// Every resume silences the line; one at the rate in use keeps the buffers.
TEST(HostServices, ResumeAtSameRateSilencesRepeats)
{
    for (bool resumeBetween : {false, true}) {
        DelayEngine engine;
        setUp(engine, {{kDlyTime, 0.1f}, {kMix, 1.0f}, {kFbck, 0.5f}});
        // The echo is due after 320 ms, 14112 frames, so the impulse is still in the line when
        // this run ends. The pass without a resume proves that it would be heard.
        run(engine, impulse(4410, 0));
        if (resumeBetween) engine.resume(44100.0f);
        EXPECT_EQ(engine.bufferLength(), 141121);
        std::vector<float> out = run(engine, silence(44100));
        if (resumeBetween)
            EXPECT_LT(maxAbs(out, 0, 44100), 1e-6f);
        else
            EXPECT_GT(maxAbs(out, 0, 44100), 0.05f);
    }
}

// A short smooth click (a 64-sample Hann pulse) at `at` in `frames` of silence.
std::vector<float> click(int frames, int at)
{
    std::vector<float> x(frames, 0.0f);
    for (int k = 0; k < 64; ++k)
        x[at + k] = 0.5f * (float)(0.5 - 0.5 * std::cos(2.0 * M_PI * (k + 0.5) / 64.0));
    return x;
}

// The energy of the first echo of a click at `at`, `delay` frames after it
// (the window spans half a delay either side, so the dry click and the
// second repeat stay out), in dB.
float firstEchoDb(const std::vector<float>& out, int at, int delay)
{
    double energy = 0.0;
    for (int i = at + delay / 2; i < at + delay + delay / 2; ++i)
        energy += (double)out[i] * out[i];
    return 10.0f * (float)std::log10(std::max(energy, 1e-30));
}

// After switching on (a fresh instance, and one that played before it was
// switched off and on again) the line is silent: the first sound is written
// at full level, so a click on the first sample echoes as loudly as one
// later on, in every factory program whose delay is an echo of its own.
TEST(HostServices, FirstSoundAfterSwitchOnEchoesAtFullLevel)
{
    for (int program = 0; program < kNumPrograms; ++program) {
        for (bool playedBefore : {false, true}) {
            float echoDb[2];
            int delay = 0;
            // The later click 0.3 s in, or where the oscillator (when it is
            // heard) is back at the phase of the first sample.
            const float* values = kFactoryPrograms[program].values;
            const bool oscillatorHeard = values[kDepth] > 0.0f && values[kWaveform] != 0.5f;
            const double rateHz = 0.1 * std::pow(100.0, values[kRate]);
            const int later = oscillatorHeard ? (int)std::lround(std::ceil(0.3 * rateHz) / rateHz * 44100.0) : 13230;
            for (int start : {0, later}) {
                DelayEngine engine;
                applyProgram(engine, values);
                engine.resume(44100.0f);
                if (playedBefore) {
                    run(engine, sine(22050, 440.0f, 0.5f));
                    run(engine, silence(4 * 44100)); // the envelope falls back to rest
                    engine.suspend();
                    engine.resume(44100.0f);
                }
                settle(engine);
                delay = (int)(engine.getDisplayState().currentDelayMs * 44.1f);
                if (delay < 882) break; // below 20 ms the repeat merges with the click
                const int frames = start + 2 * delay + 2048;
                const std::vector<float> out = run(engine, click(frames, start));
                echoDb[start == 0 ? 0 : 1] = firstEchoDb(out, start, delay);
            }
            if (delay < 882) continue;
            EXPECT_GT(echoDb[1], -30.0f) << "program " << program; // the click itself: +8 dB
            EXPECT_NEAR(echoDb[0], echoDb[1], 0.1f)
                << "program " << program << (playedBefore ? " (played before)" : "");
        }
    }
}

TEST(HostServices, DisplayLevelIsPeakSinceLastCall)
{
    DelayEngine engine;
    setUp(engine, {{kFbck, 0.0f}});
    run(engine, std::vector<float>(512, 0.8f));
    DisplayState first = engine.getDisplayState();
    DisplayState second = engine.getDisplayState();
    EXPECT_GT(first.level, 0.3f);
    EXPECT_EQ(first.level, second.level) << "no sample processed in between";
    run(engine, std::vector<float>(512, 0.01f)); // the filters settle on the quiet level
    // Discards the peak gathered while the filters still carried the loud signal, so that the
    // third reading covers quiet samples only.
    engine.getDisplayState();
    run(engine, std::vector<float>(512, 0.01f));
    DisplayState third = engine.getDisplayState();
    EXPECT_LT(third.level, 0.02f) << "the level starts again from 0 after a call";
    EXPECT_GT(third.level, 0.0f);
}

TEST(HostServices, DisplayDelays)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.25f}, {kManVCO, 1.0f}});
    run(engine, silence(64));
    DisplayState s = engine.getDisplayState();
    // The nominal delay leaves ManVCO out; the current one includes it, and full ManVCO makes 800
    // ms half as long again.
    EXPECT_EQ(s.nominalDelayMs, 800);
    EXPECT_EQ(s.currentDelayMs, 1200);
}

TEST(HostServices, DisplayPhaseAfterLastSample)
{
    DelayEngine engine;
    setUp(engine, {{kRate, 0.5f}, {kWaveform, 0.0f}, {kDepth, 1.0f}}); // 1 Hz
    run(engine, silence(11025));                                       // a quarter period
    // A quarter turn is pi/2 only if the phase starts at 0, so the last resume in setUp must
    // restart it; the 4410 silent frames before that would otherwise add about 0.63.
    EXPECT_NEAR(engine.getDisplayState().oscPhase, 3.14159265f / 2.0f, 1e-2f);
    run(engine, silence(22050));
    // Three quarters of a turn are 3 pi/2, reported wrapped as -pi/2.
    EXPECT_NEAR(engine.getDisplayState().oscPhase, -3.14159265f / 2.0f, 1e-2f);
}

TEST(HostServices, SuspendSettlesSmoothersAndSilences)
{
    DelayEngine engine;
    setUp(engine, {{kDlyTime, 0.1f}, {kMix, 1.0f}, {kFbck, 0.5f}});
    run(engine, impulse(4410, 0));
    engine.setParameter(kFbck, 0.2f);
    engine.suspend();
    // The smoothed value must be at its new target with no sample processed since the change.
    EXPECT_EQ(engine.smoothedFeedback(), 0.2f);
    // The engine runs on after suspend without a resume, and the echo pending from the impulse
    // must be gone.
    std::vector<float> out = run(engine, silence(44100));
    EXPECT_LT(maxAbs(out, 0, 44100), 1e-6f);
}

} // namespace
} // namespace tyx::test
