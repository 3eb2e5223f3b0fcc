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
    struct Case {
        float value;
        int count;
        int index;
    } cases[] = {
        {0.5f, 2, 1},    {0.4999f, 2, 0}, {1.0f, 13, 12}, {0.0f, 5, 0},       {1.0f, 2, 1},
        {0.25f, 2, 0},   {0.75f, 2, 1},   {0.3f, 5, 1},   {0.423077f, 13, 5}, {1.0f, 129, 128},
        {0.5f, 129, 64}, {-0.5f, 2, 0},   {2.0f, 13, 12}, {NAN, 5, 0},        {1.0f, 130, 129},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, stepIndex(c.value, c.count)) << c.value << " of " << c.count;
}

TEST(Quantiser, StepValueIsTheCentreOfItsStep)
{
    for (int count : {2, 5, 13, 129, 130})
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(i, stepIndex(stepValue(i, count), count)) << i << " of " << count;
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

struct ShellTest : ::testing::Test {
    RecordingHost host;
    std::unique_ptr<Tyx> effect{new Tyx(RecordingHost::callback)};
};

TEST_F(ShellTest, NonFiniteHostValuesReachNeitherStoreNorEngine)
{
    const float before = effect->getParameter(kFbck);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        effect->setParameter(kFbck, bad);
        EXPECT_EQ(before, effect->getParameter(kFbck));
        EXPECT_EQ(before, effect->getProgramRecord(0)->getValue(kFbck));
    }
}

TEST_F(ShellTest, HostTempoAndPositionReachTheClock)
{
    effect->setSampleRate(44100.0f);
    effect->resume();
    effect->setParameter(kNum, 0.0f);  // 1
    effect->setParameter(kDen, 0.25f); // 4: a quarter note
    effect->setParameter(kDlyClk, 1.0f);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    host.tempo = 100.0;
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
    EXPECT_EQ(600.0f, effect->getEngine().delayMs());

    host.tempo = NAN; // a broken host record counts as no answer
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
    host.givesTime = false;
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(100.0f, effect->getTempo());
}

// Changes of DlyTime that the effect makes itself reach the host: the clock
// moved by Num, Den or Dly<>Clk from the host (no edit around it), and by
// the host's tempo (at most one message a block, only when it moved).
TEST_F(ShellTest, TheClocksDelayIsToldToTheHost)
{
    effect->setSampleRate(44100.0f);
    effect->resume();
    host.calls.clear(); // the program selection at construction
    auto toldDelays = [&] {
        std::vector<float> told;
        for (const tyx::test::HostCall& call : host.editCalls()) {
            EXPECT_EQ(call.opcode, audioMasterAutomate) << "no edit gesture from the host's own change";
            if (call.index == kDlyTime) told.push_back(call.opt);
        }
        host.calls.clear();
        return told;
    };
    effect->setParameter(kNum, 0.0f);  // 1
    effect->setParameter(kDen, 0.25f); // 4
    toldDelays();
    effect->setParameter(kDlyClk, 1.0f);
    EXPECT_EQ(toldDelays(), std::vector<float>{500.0f / 3200.0f}); // a quarter at 120 BPM
    effect->setParameter(kDen, 0.17f);                             // 3
    EXPECT_EQ(toldDelays(), std::vector<float>{2000.0f / 3.0f / 3200.0f});
    effect->setParameter(kDlyTime, 0.9f); // ignored in clock mode: the host is put right
    EXPECT_EQ(toldDelays(), std::vector<float>{2000.0f / 3.0f / 3200.0f});
    EXPECT_EQ(effect->getParameter(kDlyTime), 2000.0f / 3.0f / 3200.0f);

    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    effect->processReplacing(io, io, 64);
    EXPECT_TRUE(toldDelays().empty()) << "the tempo did not move";
    host.tempo = 100.0;
    effect->processReplacing(io, io, 64);
    EXPECT_EQ(toldDelays(), std::vector<float>{800.0f / 3200.0f}); // a third at 100 BPM
    effect->processReplacing(io, io, 64);
    EXPECT_TRUE(toldDelays().empty());
}

// Nothing non-finite goes to the host; nothing at all for a value that is
// ignored.
TEST_F(ShellTest, NonFiniteEditsSendNothing)
{
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        host.calls.clear();
        effect->setParameterAndNotify(kFbck, bad);
        effect->setParameterAutomated(kMix, bad);
        EXPECT_TRUE(host.editCalls().empty()) << bad;
    }
    host.calls.clear();
    effect->setParameterAndNotify(kPower, 0.25f);
    const std::vector<tyx::test::HostCall> calls = host.editCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].opt, 0.0f) << "a switch is told as 0 or 1";
    EXPECT_EQ(calls[2].opt, 0.0f);
}
