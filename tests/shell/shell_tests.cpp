// The quantiser, and the shell's traffic between host values, the program
// store and the engine.
#include "ParameterTable.h"
#include "Quantiser.h"
#include "RecordingHost.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tyx;
using tyx::test::RecordingHost;

TEST(Quantiser, StepIndexCases)
{
    // The expected indices follow floor(value * count), held to 0..count - 1: 0.3 of 5 gives 1.5
    // and so 1, while 1.0 of 13 would give 13 and is held at 12. Values outside 0..1 land on the
    // nearest end, and NaN on 0.
    struct Case {
        float value;
        int count;
        int index;
    } cases[] = {
        {0.5f, 2, 1},      {0.4999f, 2, 0},  {1.0f, 13, 12},  {0.0f, 5, 0},     {1.0f, 2, 1},
        {0.25f, 2, 0},     {0.75f, 2, 1},    {0.3f, 5, 1},    {0.423077f, 13, 5}, {1.0f, 129, 128},
        {0.5f, 129, 64},   {-0.5f, 2, 0},    {2.0f, 13, 12},  {NAN, 5, 0},      {1.0f, 130, 129},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, stepIndex(c.value, c.count)) << c.value << " of " << c.count;
}

TEST(Quantiser, StepValueIsTheCentreOfItsStep)
{
    // A centre lies half a step from both edges, so rounding in the division cannot tip it into a
    // neighbouring step.
    for (int count : {2, 5, 13, 129, 130})
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(i, stepIndex(stepValue(i, count), count)) << i << " of " << count;
    // (64 + 0.5) / 129 is 0.5, the middle of the range.
    EXPECT_EQ(64.5f / 129.0f, stepValue(64, 129));
}

TEST(ParameterTable, NamesFitTheirLimit)
{
    char text[64];
    for (int i = 0; i < kNumParameters; ++i) {
        parameterName(i, text);
        EXPECT_LE(std::strlen(text), (size_t)kMaxNameLength) << i;
        EXPECT_GT(std::strlen(text), 0u) << i;
    }
}

// The host is declared first so that it is current before the effect is constructed and outlives
// it; callbacks from either end of the effect's life still find it.
struct ShellTest : ::testing::Test {
    RecordingHost host;
    std::unique_ptr<Tyx> effect{new Tyx(RecordingHost::callback)};
};

TEST_F(ShellTest, NonFiniteHostValuesReachNeitherStoreNorEngine)
{
    const float before = effect->getParameter(kFbck);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        effect->setParameter(kFbck, bad);
        // NaN compares unequal even to itself, so a stored NaN would fail here too.
        EXPECT_EQ(before, effect->getParameter(kFbck));
        EXPECT_EQ(before, effect->getProgramRecord(0)->getValue(kFbck));
    }
}

TEST_F(ShellTest, HostTempoAndPositionReachTheClock)
{
    effect->setSampleRate(44100.0f);
    effect->resume();
    effect->setParameter(kNum, 0.0f);      // 1
    effect->setParameter(kDen, 0.25f);     // 4: a quarter note
    effect->setParameter(kDlyClk, 1.0f);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    host.tempo = 100.0;
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
    // A quarter note at 100 beats per minute lasts 60000 / 100 = 600 ms.
    EXPECT_EQ(600.0f, effect->getEngine().delayMs());

    host.tempo = NAN; // a broken host record counts as no answer
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
    // The time request now returns 0 instead of a record, and the last good tempo must still hold.
    host.givesTime = false;
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
}
