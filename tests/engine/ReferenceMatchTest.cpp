// The engine against the literal reference transcription: every factory
// program and every worst case, with several block patterns, must give the
// same output bits. This is what keeps the optimised loop honest.
#include "EngineCases.h"
#include "FloatBits.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tyx::test {
namespace {

constexpr int kFrames = 3 * 44100;

struct BlockPattern {
    const char* name;
    std::vector<int> sizes;
};

const std::vector<BlockPattern>& patterns()
{
    static const std::vector<BlockPattern> p = {{"512", {512}}, {"64", {64}}, {"odd", {1, 7, 0, 333, 64, 2, 1023, 5}}};
    return p;
}

class ReferenceMatch : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ReferenceMatch, BitIdenticalToReference)
{
    static const std::vector<float> input = testSignal(kFrames);
    for (const BlockPattern& pattern : patterns()) {
        std::vector<float> engine = renderCase<DelayEngine>(GetParam(), input, pattern.sizes);
        std::vector<float> reference = renderCase<ReferenceEngine>(GetParam(), input, pattern.sizes);
        long at = firstDifference(engine, reference);
        EXPECT_EQ(at, -1) << "blocks " << pattern.name << ": frame " << at / 2 << (at % 2 ? " right" : " left")
                          << " engine " << (at >= 0 ? engine[at] : 0.0f) << " reference "
                          << (at >= 0 ? reference[at] : 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllCases, ReferenceMatch, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });

// Hostile input through both: NaN and infinite bursts, huge finite values,
// denormals, in place and with the right input taken from the left.
TEST(ReferenceMatchHostile, NonFiniteAndExtremeInput)
{
    std::vector<float> input = testSignal(44100);
    for (int i = 5000; i < 5600; ++i)
        input[i] = NAN;
    for (int i = 9000; i < 9100; i += 2)
        input[i] = INFINITY;
    for (int i = 12000; i < 12050; ++i)
        input[i] = (i % 2 ? -3e38f : 3e38f);
    for (int i = 20000; i < 20400; ++i)
        input[i] = 1e-40f;
    for (const char* name : {"factory11", "everything", "feedback1"}) {
        const EngineCase* c = findCase(name);
        ASSERT_NE(c, nullptr);
        std::vector<float> engine = renderCase<DelayEngine>(*c, input, {256, 17});
        std::vector<float> reference = renderCase<ReferenceEngine>(*c, input, {256, 17});
        EXPECT_EQ(firstDifference(engine, reference), -1) << name;
        for (float s : engine)
            ASSERT_TRUE(std::isfinite(s)) << name;
    }
}

// Mono output, mono input and in-place processing: the same bits as the
// reference given the same buffers.
TEST(ReferenceMatchHostile, MonoAndInPlace)
{
    const EngineCase* c = findCase("fullDepthBlend");
    ASSERT_NE(c, nullptr);
    const std::vector<float> input = testSignal(30000);
    std::vector<float> a(30000), b(30000);
    for (int i = 0; i < 30000; ++i)
        a[i] = b[i] = input[2 * i];
    DelayEngine engine;
    ReferenceEngine reference;
    applyProgram(engine, c->values);
    applyProgram(reference, c->values);
    engine.resume(44100.0f);
    reference.resume(44100.0f);
    BlockFacts mono;
    mono.rightInputConnected = false;
    mono.rightOutputConnected = false;
    for (int start = 0; start < 30000; start += 300) {
        // In place, right input not connected, one output.
        engine.process(&a[start], nullptr, &a[start], nullptr, 300, mono);
        reference.process(&b[start], nullptr, &b[start], nullptr, 300, mono);
    }
    EXPECT_EQ(firstDifference(a, b), -1);
}

// Through suspend (smoothers jump to their targets, the write gain restarts)
// and resume between renders, in hi-cut and plain variants: the settled and
// the silent paths of the loop.
TEST(ReferenceMatchHostile, AcrossSuspendAndResume)
{
    const std::vector<float> input = testSignal(2 * 44100);
    const std::vector<float> quiet(2 * 4410, 0.0f);
    for (const char* name : {"feedback1", "factory0", "factory16", "factory11"}) {
        const EngineCase* c = findCase(name);
        ASSERT_NE(c, nullptr);
        auto cycle = [&](auto& engine) {
            applyProgram(engine, c->values);
            engine.resume(44100.0f);
            engine.suspend();
            engine.resume(44100.0f);
            render(engine, *c, quiet, {512});
            engine.resume(44100.0f);
            std::vector<float> out = render(engine, *c, input, {512, 31});
            engine.suspend();
            std::vector<float> more = render(engine, *c, input, {64});
            out.insert(out.end(), more.begin(), more.end());
            return out;
        };
        DelayEngine engine;
        ReferenceEngine reference;
        EXPECT_EQ(firstDifference(cycle(engine), cycle(reference)), -1) << name;
    }
}

} // namespace
} // namespace tyx::test
