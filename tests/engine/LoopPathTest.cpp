// The engine's specialised loops against the literal reference, in the
// states where one loop hands over to another inside a block: the unit clock
// (S exactly 1, one tick per sample) entered and left through holds that
// start on a period boundary, holds that ramp in and out, a clock factor of
// 1 reached through the doubler, a zero delay held, and delay changes.
#include "EngineCases.h"
#include "FloatBits.h"
#include "ReferenceEngine.h"
#include "SwitchValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tyx::test {
namespace {

// Program 0 (S = 1, Depth 0) with changes.
EngineCase program0(const char* name, std::initializer_list<std::pair<int, float>> changes,
                    std::vector<ParameterEvent> events = {}, bool hostClock = false)
{
    EngineCase c;
    c.name = name;
    std::memcpy(c.values, findCase("factory0")->values, sizeof c.values);
    c.values[kDlyTime] = 0.1f; // 320 ms
    c.values[kFbck] = 0.6f;
    for (auto [index, value] : changes)
        c.values[index] = value;
    c.events = std::move(events);
    c.hostClock = hostClock;
    c.hostTempo = 140.0;
    return c;
}

std::vector<EngineCase> handOverCases()
{
    return {
        // Clock mode: the hold waits for a period boundary, which falls
        // inside a block; later the hold ends and ramps back.
        program0("clockHoldAtUnitSpeed", {{kDlyClk, kOn}, {kNum, 0.3f}, {kDen, 0.5f}},
                 {{30011, kRptInf, kOn}, {80000, kRptInf, 0.0f}, {100003, kRptInf, kOn}}, true),
        // Free-running hold, on and off, with hi-cut and inverted feedback.
        program0("holdRamps", {{kHiCut, kOn}, {kFbInv, kOn}},
                 {{20000, kRptInf, kOn}, {50000, kRptInf, 0.0f}, {90000, kRptInf, kOn}}),
        // Dlyx2 with ManVCO 0: 0.5 * 2 is S = 1 again.
        program0("doubledHalfRatio", {{kDlyx2, kOn}, {kManVCO, 0.0f}}),
        // A delay below three cells is heard as the limited input unless held.
        program0("zeroDelayHeld", {{kDlyTime, 0.0f}},
                 {{40000, kRptInf, kOn}, {70000, kDlyTime, 0.05f}, {90000, kRptInf, 0.0f}}),
        // Modulation fades in and out: the smoothers settle back to Depth 0.
        program0("depthInAndOut", {{kWaveform, 0.3f}},
                 {{25000, kDepth, 0.6f}, {45000, kDepth, 0.0f}, {100000, kManVCO, 0.7f}, {110000, kManVCO, 0.5f}}),
        // Settled smoothers, and then only a polarity changes: the settled
        // gains of the blocks before must not be taken again.
        program0("settledPolarities", {{kWaveform, 0.3f}},
                 {{20000, kFbInv, kOn}, {40000, kDlyInv, kOn}, {60000, kFbInv, 0.0f}, {80000, kDlyInv, 0.0f}}),
        // The same on the modulated clock (Depth above 0).
        program0("settledPolaritiesModulated", {{kWaveform, 0.3f}, {kDepth, 0.5f}},
                 {{20000, kDlyInv, kOn}, {40000, kFbInv, kOn}, {60000, kDlyInv, 0.0f}}),
        // Delay time changes while the clock runs at 1, mono mix, power off and on.
        program0("delayChangesPowerOff", {{kPower, 0.25f}},
                 {{30000, kDlyTime, 0.3f}, {60000, kPower, kOn}, {60001, kDlyTime, 0.02f}}),
    };
}

class LoopHandOver : public ::testing::TestWithParam<EngineCase> {};

TEST_P(LoopHandOver, BitIdenticalToReference)
{
    static const std::vector<float> input = testSignal(3 * 44100);
    const std::vector<std::vector<int>> patterns = {{512}, {64}, {1, 7, 0, 333, 64, 2, 1023, 5}, {4096}};
    for (const auto& sizes : patterns) {
        std::vector<float> engine = renderCase<DelayEngine>(GetParam(), input, sizes);
        std::vector<float> reference = renderCase<ReferenceEngine>(GetParam(), input, sizes);
        ASSERT_EQ(engine.size(), reference.size());
        const long at = firstDifference(engine, reference);
        EXPECT_EQ(at, -1) << "first block size " << sizes[0] << ": frame " << at / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopHandOver, ::testing::ValuesIn(handOverCases()),
                         [](const auto& info) { return info.param.name; });

// Mono output at the unit clock, in place: the same bits as the reference.
TEST(LoopHandOverMono, UnitClockInPlace)
{
    const EngineCase c = program0("mono", {{kHiCut, kOn}}, {{20000, kRptInf, kOn}, {40000, kRptInf, 0.0f}});
    const std::vector<float> input = testSignal(60000);
    std::vector<float> a(60000), b(60000);
    for (int i = 0; i < 60000; ++i)
        a[i] = b[i] = input[2 * i];
    DelayEngine engine;
    ReferenceEngine reference;
    applyProgram(engine, c.values);
    applyProgram(reference, c.values);
    engine.resume(44100.0f);
    reference.resume(44100.0f);
    BlockFacts mono;
    mono.rightInputConnected = false;
    mono.rightOutputConnected = false;
    size_t event = 0;
    for (int start = 0; start < 60000; start += 500) {
        while (event < c.events.size() && c.events[event].frame < start + 500) {
            engine.setParameter(c.events[event].index, c.events[event].value);
            reference.setParameter(c.events[event].index, c.events[event].value);
            ++event;
        }
        engine.process(&a[start], nullptr, &a[start], nullptr, 500, mono);
        reference.process(&b[start], nullptr, &b[start], nullptr, 500, mono);
    }
    EXPECT_TRUE(sameBits(a, b));
}

// Outputs written one frame ahead of the inputs in the same arrays come back
// as the next frame's input: the engine must read each input only when the
// reference does (after the previous output), whatever it computes ahead.
TEST(LoopHandOverOverlap, OutputsAheadOfInputsInTheSameArrays)
{
    const EngineCase c = program0("overlap", {{kHiCut, kOn}, {kMix, 0.3f}});
    constexpr int kFrames = 20000;
    const std::vector<float> input = testSignal(kFrames + 1);
    std::vector<float> left[2], right[2];
    for (int e = 0; e < 2; ++e) {
        left[e].resize(kFrames + 1);
        right[e].resize(kFrames + 1);
        for (int i = 0; i <= kFrames; ++i) {
            left[e][i] = input[2 * i];
            right[e][i] = input[2 * i + 1];
        }
    }
    DelayEngine engine;
    ReferenceEngine reference;
    applyProgram(engine, c.values);
    applyProgram(reference, c.values);
    engine.resume(44100.0f);
    reference.resume(44100.0f);
    for (int start = 0; start + 400 <= kFrames; start += 400) {
        float* l0 = &left[0][start];
        float* r0 = &right[0][start];
        float* l1 = &left[1][start];
        float* r1 = &right[1][start];
        engine.process(l0, r0, l0 + 1, r0 + 1, 400, BlockFacts());
        reference.process(l1, r1, l1 + 1, r1 + 1, 400, BlockFacts());
    }
    EXPECT_TRUE(sameBits(left[0], left[1]));
    EXPECT_TRUE(sameBits(right[0], right[1]));
}

} // namespace
} // namespace tyx::test
