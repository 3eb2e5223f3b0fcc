// A session as a host keeps it when the plug-in declares its programs as
// chunks: the chunk (the bank, the current program, the bindings) and the
// 36 values. Reopened, the host hands back the chunk, then the values in
// index order, as Ardour does; the names and the current program come back,
// and saving again gives the same bytes.
#include "ParameterTable.h"
#include "RecordingHost.h"
#include "Tyx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace tyx;
using tyx::test::RecordingHost;

namespace {

struct Session {
    std::vector<uint8_t> chunk;
    float values[kNumParameters];
};

struct SessionChunkTest : ::testing::Test {
    RecordingHost host;

    static std::unique_ptr<Tyx> open()
    {
        auto fx = std::make_unique<Tyx>(RecordingHost::callback);
        fx->dispatcher(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        fx->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
        return fx;
    }
    static void play(Tyx& fx, int blocks)
    {
        std::vector<float> in(256, 0.1f), outL(256), outR(256);
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {outL.data(), outR.data()};
        for (int b = 0; b < blocks; ++b)
            fx.processReplacing(inputs, outputs, 256);
    }
    static Session save(Tyx& fx)
    {
        Session s;
        void* data = nullptr;
        const VstIntPtr size = fx.dispatcher(effGetChunk, 0, 0, &data, 0.0f);
        EXPECT_GT(size, 0);
        if (size > 0) s.chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        for (int i = 0; i < kNumParameters; ++i)
            s.values[i] = fx.getParameter(i);
        return s;
    }
    static std::unique_ptr<Tyx> reopen(const Session& s)
    {
        auto fx = open();
        std::vector<uint8_t> copy = s.chunk; // the host's own buffer
        EXPECT_EQ(1, fx->dispatcher(effSetChunk, 0, (VstIntPtr)copy.size(), copy.data(), 0.0f));
        for (int i = 0; i < kNumParameters; ++i)
            fx->setParameter(i, s.values[i]);
        return fx;
    }
    static std::string programName(Tyx& fx, int index)
    {
        char name[kVstMaxProgNameLen + 1] = {};
        fx.getProgramNameIndexed(0, index, name);
        return name;
    }
};

TEST_F(SessionChunkTest, RenamedProgramCurrentProgramAndBindingsComeBack)
{
    auto fx = open();
    fx->selectProgram(6);
    fx->renameCurrentProgram("my tape");
    fx->selectProgram(10);
    fx->setParameter(kMix, 0.31f);
    fx->setParameter(kNumSoundParameters + kRate, stepValue(9, kControllerSteps)); // CC# Rate: 9
    play(*fx, 8);
    const Session session = save(*fx);

    auto reopened = reopen(session);
    EXPECT_EQ(10, reopened->getCurrentProgramIndex());
    EXPECT_EQ("my tape", programName(*reopened, 6));
    char current[kVstMaxProgNameLen + 1] = {};
    reopened->getProgramName(current);
    EXPECT_EQ(programName(*fx, 10), current);
    EXPECT_EQ(9, reopened->getParameterController(kRate));
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(session.values[i], reopened->getParameter(i)) << i;
    EXPECT_EQ(session.chunk, save(*reopened).chunk);
}

// In clock mode the host keeps the tempo's DlyTime among the 36 values; it
// must not land in the current program when the session is reopened.
TEST_F(SessionChunkTest, ClockModeSessionSavesTheSameBankAfterReopening)
{
    auto fx = open();
    fx->selectProgram(4); // "dotted 8th slow tape": clock mode
    fx->setTempo(0.35f);  // 140 BPM
    play(*fx, 4);
    const Session first = save(*fx);
    ASSERT_NE(fx->getProgramRecord(4)->getValue(kDlyTime), first.values[kDlyTime]);

    auto reopened = reopen(first);
    play(*reopened, 4);
    const Session second = save(*reopened);
    EXPECT_EQ(first.chunk, second.chunk);
    auto again = reopen(second);
    EXPECT_EQ(first.chunk, save(*again).chunk);
}

TEST_F(SessionChunkTest, DamagedChunkIsRefusedWholeAndChangesNothing)
{
    auto source = open();
    source->selectProgram(3);
    source->renameCurrentProgram("source");
    std::vector<uint8_t> chunk = save(*source).chunk;
    chunk[200] ^= 0xFF; // inside program 2's record: still finite, so this one is taken
    chunk.resize(chunk.size() - 1);

    auto fx = open();
    fx->selectProgram(8);
    const Session before = save(*fx);
    EXPECT_EQ(0, fx->dispatcher(effSetChunk, 0, (VstIntPtr)chunk.size(), chunk.data(), 0.0f));
    EXPECT_EQ(0, fx->dispatcher(effSetChunk, 0, -5, chunk.data(), 0.0f));
    EXPECT_EQ(0, fx->dispatcher(effSetChunk, 0, 0, nullptr, 0.0f));
    const Session after = save(*fx);
    EXPECT_EQ(before.chunk, after.chunk);
    EXPECT_EQ(8, fx->getCurrentProgramIndex());
    EXPECT_EQ(0, std::memcmp(before.values, after.values, sizeof before.values));
}

} // namespace
