// Hostile calls: non-finite and huge samples, aliased buffers, empty
// blocks, and two engines side by side.
#include "EngineCases.h"
#include "EngineTestSupport.h"
#include "FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tyx::test {
namespace {

// Feeds DelayEngine input and buffer layouts that a careless loop would get wrong, and compares
// the result bit for bit with a well-behaved run. The usual pattern is two or more engines set up
// alike, where one gets the awkward call and another the plain one. Exact comparison works because
// equal calls on equal fresh engines give equal bits. Each engine is therefore built inside its
// test and never reused for a second run.
struct BadSampleCase {
    const char* name;
    float bad;
    float equivalent; // the finite value it is processed as
};

class BadInput : public ::testing::TestWithParam<BadSampleCase> {};

// A block of bad samples is processed exactly like the equivalent finite
// block: the output stays finite and later echoes are intact.
TEST_P(BadInput, ProcessedAsItsFiniteEquivalent)
{
    const BadSampleCase& c = GetParam();
    std::vector<float> out[2];
    // Run 0 gets the bad samples and run 1 the finite equivalent, each on a new engine so that no
    // echo of one reaches the other.
    for (int k = 0; k < 2; ++k) {
        DelayEngine engine;
        // Strong feedback matters here: a NaN that entered the delay line would come round again
        // and spoil the later output.
        setUp(engine, {{kDlyTime, 0.05f}, {kFbck, 0.7f}, {kDepth, 0.5f}, {kWaveform, 0.2f}});
        std::vector<float> in = sine(44100, 330.0f, 0.4f);
        // The 512 bad samples start at 2000, which is no multiple of 256, so good and bad samples
        // meet inside a block.
        for (int i = 2000; i < 2512; ++i)
            in[i] = k == 0 ? c.bad : c.equivalent;
        out[k] = run(engine, in, 256);
    }
    EXPECT_TRUE(allFinite(out[0])) << c.name;
    EXPECT_TRUE(sameBits(out[0], out[1])) << c.name;
    // Silence would pass both checks above; the level long after the burst shows that the engine
    // still sounds.
    EXPECT_GT(rms(out[0], 30000, 44100), 0.1f) << c.name;
}

// Non-finite samples count as 0, while finite ones are limited to 1e15 in size. The huge cases lie
// just under the float maximum of about 3.4e38, where even doubling would overflow.
INSTANTIATE_TEST_SUITE_P(Robustness, BadInput,
                         ::testing::Values(BadSampleCase{"nan", NAN, 0.0f}, BadSampleCase{"inf", INFINITY, 0.0f},
                                           BadSampleCase{"minusInf", -INFINITY, 0.0f},
                                           BadSampleCase{"huge", 3e38f, 1e15f},
                                           BadSampleCase{"minusHuge", -3e38f, -1e15f}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the power off, finite samples must pass bit for bit, so replacing the non-finite ones may
// not disturb their neighbours.
TEST(Robustness, PowerOffTurnsNonFiniteIntoZero)
{
    DelayEngine engine;
    setUp(engine, {{kPower, kOff}});
    std::vector<float> in = {0.5f, NAN, -INFINITY, INFINITY, -0.25f};
    std::vector<float> outL, outR;
    runStereo(engine, in, in, outL, outR);
    EXPECT_TRUE(sameBits(outL, std::vector<float>({0.5f, 0.0f, 0.0f, 0.0f, -0.25f})));
}

// In place, and crosswise (left output on the right input and vice versa):
// the same result as separate buffers.
TEST(Robustness, AliasedBuffers)
{
    const EngineCase* c = findCase("fullDepthBlend");
    ASSERT_NE(c, nullptr);
    std::vector<float> signal = testSignal(20000);
    std::vector<float> l(20000), r(20000);
    // testSignal() is interleaved: frame i has its left sample at 2 * i and its right one at 2 * i
    // + 1.
    for (int i = 0; i < 20000; ++i) {
        l[i] = signal[2 * i];
        r[i] = signal[2 * i + 1];
    }
    auto fresh = [&](DelayEngine& e) {
        applyProgram(e, c->values);
        e.resume(44100.0f);
    };
    DelayEngine separate, inPlace, crossed;
    fresh(separate);
    fresh(inPlace);
    fresh(crossed);
    std::vector<float> sl(20000), sr(20000);
    std::vector<float> il = l, ir = r, cl = l, cr = r;
    for (int start = 0; start < 20000; start += 500) {
        separate.process(&l[start], &r[start], &sl[start], &sr[start], 500, BlockFacts());
        inPlace.process(&il[start], &ir[start], &il[start], &ir[start], 500, BlockFacts());
        // The left output lands on the right input, so both inputs of a frame must be read before
        // either output is written. Rendering one whole channel first would destroy the other's
        // input.
        crossed.process(&cl[start], &cr[start], &cr[start], &cl[start], 500, BlockFacts());
    }
    EXPECT_TRUE(sameBits(sl, il));
    EXPECT_TRUE(sameBits(sr, ir));
    // The crossed run leaves its left output in cr and its right output in cl.
    EXPECT_TRUE(sameBits(sl, cr));
    EXPECT_TRUE(sameBits(sr, cl));
}

// An empty block changes nothing and writes nothing.
TEST(Robustness, EmptyBlocks)
{
    const EngineCase* c = findCase("clockHold");
    ASSERT_NE(c, nullptr);
    std::vector<float> signal = testSignal(30000);
    std::vector<float> a = renderCase<DelayEngine>(*c, signal, {512});
    std::vector<float> b = renderCase<DelayEngine>(*c, signal, {512, 0, 0});
    EXPECT_TRUE(sameBits(a, b));
    DelayEngine engine;
    float sentinel = 123.0f;
    // Null inputs are allowed with zero frames, as nothing may be read. Both outputs point at one
    // float, which would reveal a write.
    engine.process(nullptr, nullptr, &sentinel, &sentinel, 0, BlockFacts());
    EXPECT_EQ(sentinel, 123.0f);
}

// Two engines share nothing: interleaving their blocks changes neither.
TEST(Robustness, EnginesAreIndependent)
{
    const EngineCase* ca = findCase("factory11");
    const EngineCase* cb = findCase("everything");
    ASSERT_TRUE(ca && cb);
    std::vector<float> signal = testSignal(20000);
    std::vector<float> alone = renderCase<DelayEngine>(*ca, signal, {256});
    DelayEngine a, b;
    applyProgram(a, ca->values);
    applyProgram(b, cb->values);
    a.resume(44100.0f);
    b.resume(44100.0f);
    std::vector<float> l(20000), r(20000), ol(20000), orr(20000), junkL(256), junkR(256);
    for (int i = 0; i < 20000; ++i) {
        l[i] = signal[2 * i];
        r[i] = signal[2 * i + 1];
    }
    for (int start = 0; start < 20000; start += 256) {
        // 20000 is 78 blocks of 256 and a last one of 32.
        int n = std::min(256, 20000 - start);
        // b runs first in each round, with another program and swapped channels, so state shared
        // between engines would be disturbed right before a's block.
        b.process(&r[start], &l[start], junkL.data(), junkR.data(), n, BlockFacts());
        a.process(&l[start], &r[start], &ol[start], &orr[start], n, BlockFacts());
    }
    // Interleaved again to match the layout that renderCase() returns.
    std::vector<float> together(40000);
    for (int i = 0; i < 20000; ++i) {
        together[2 * i] = ol[i];
        together[2 * i + 1] = orr[i];
    }
    EXPECT_TRUE(sameBits(alone, together));
}

} // namespace
} // namespace tyx::test
